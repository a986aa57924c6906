#!/usr/bin/env bash
# Shows that an outside CMake project can use the library both after `cmake --install`
# (find_package(zyl)) and through add_subdirectory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=build/package
rm -rf "$out"
cmake -S . -B "$out/lib" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZYL_BUILD_TESTS=OFF \
      -DZYL_BUILD_APPS=OFF -DZYL_BUILD_QT=OFF >/dev/null
cmake --build "$out/lib" -j "$(nproc)" >/dev/null
cmake --install "$out/lib" --prefix "$root/$out/prefix" >/dev/null

cmake -S tests/consumer -B "$out/installed" -G Ninja -DCMAKE_PREFIX_PATH="$root/$out/prefix" >/dev/null
cmake --build "$out/installed" >/dev/null
"$out/installed/consumer"

cmake -S tests/consumer -B "$out/subdir" -G Ninja -DCONSUMER_USE_SUBDIR=ON -DZYL_SOURCE_DIR="$root" >/dev/null
cmake --build "$out/subdir" >/dev/null
"$out/subdir/consumer"
echo "package check: find_package and add_subdirectory both work"
