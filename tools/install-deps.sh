#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: tools/install-deps.sh [core|fuzz|seeds|bench]...   (default: core)
# seeds: the image tools that tools/make-fuzz-seeds.py makes the fuzz targets' seed pictures with.
# bench: the peers that make bench and make bench-peers compare with (QCustomPlot's Qt 6 build is
# libqcustomplot2.1-qt6; Qwt is built for Qt 5, whose CMake files come with qtbase5-dev).
# Safe to run again; uses sudo when not run as root.
set -euo pipefail

core=(cmake ninja-build g++ pkg-config make
      qt6-base-dev libfreetype-dev libfontconfig-dev libjpeg-dev libpng-dev
      fonts-dejavu-core fonts-wine
      libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev libcli11-dev xvfb)
fuzz=(clang-14 libclang-rt-14-dev)
seeds=(python3 imagemagick libjpeg-turbo-progs)
bench=(python3 python3-sklearn python3-matplotlib
       libqcustomplot-dev libqcustomplot2.1-qt6 qtbase5-dev libqwt-qt5-dev libnanoflann-dev)

want=()
[ $# -eq 0 ] && set -- core
for group in "$@"; do
  case "$group" in
    core)  want+=("${core[@]}") ;;
    fuzz)  want+=("${fuzz[@]}") ;;
    seeds) want+=("${seeds[@]}") ;;
    bench) want+=("${bench[@]}") ;;
    *) echo "install-deps: unknown group '$group' (core, fuzz, seeds, bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
