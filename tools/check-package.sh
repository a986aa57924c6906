#!/usr/bin/env bash
# Shows that an outside CMake project can use the library both after `cmake --install`
# (find_package(zyl), which needs no Qt, and find_package(zyl COMPONENTS qt), which draws a chart
# in a QWidget) and through add_subdirectory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=build/package
rm -rf "$out"
cmake -S . -B "$out/lib" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYL_BUILD_TESTS=OFF \
      -DZYL_BUILD_APPS=OFF -DZYL_BUILD_EXAMPLES=OFF -DZYL_BUILD_QT=ON >/dev/null
cmake --build "$out/lib" -j "$(nproc)" >/dev/null
cmake --install "$out/lib" --prefix "$root/$out/prefix" >/dev/null

# The core package, with Qt out of reach.
cmake -S tests/consumer -B "$out/installed" -G Ninja -DCMAKE_PREFIX_PATH="$root/$out/prefix" \
      -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON --no-warn-unused-cli >/dev/null
cmake --build "$out/installed" >/dev/null
"$out/installed/consumer"

# The Qt component: a chart in a QWidget, drawn offscreen and checked pixel by pixel.
cmake -S tests/consumer -B "$out/installed-qt" -G Ninja -DCMAKE_PREFIX_PATH="$root/$out/prefix" \
      -DCONSUMER_WITH_QT=ON >/dev/null
cmake --build "$out/installed-qt" >/dev/null
QT_QPA_PLATFORM=offscreen "$out/installed-qt/qt_consumer"

cmake -S tests/consumer -B "$out/subdir" -G Ninja -DCONSUMER_USE_SUBDIR=ON -DZYL_SOURCE_DIR="$root" >/dev/null
cmake --build "$out/subdir" >/dev/null
"$out/subdir/consumer"
echo "package check: find_package (core and COMPONENTS qt) and add_subdirectory all work"
