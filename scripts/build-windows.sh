#!/usr/bin/env bash
# Builds the Windows program on Debian with MinGW-w64: a static wendrel.exe (the C and C++
# runtimes and winpthread linked in, so it needs no DLL beside it) with its icon, version and
# manifest, and its installer, made with makensis. Installs missing Debian packages first (as
# root).
#   WENDREL_WINDOWS_BUILD_DIR  the build folder (build-windows-release)
#   WENDREL_CMAKE_ARGS         more arguments for CMake (the tests' build adds its own)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}"

build_dir=${WENDREL_WINDOWS_BUILD_DIR:-build-windows-release}
mkdir -p "$build_dir"
# SQLite and simdjson are compiled from their sources for Windows.
bundled="$(cd "$build_dir" && pwd)/bundled"
ensure_windows_sources "$bundled"
# shellcheck disable=SC2086 # the extra arguments are words on purpose
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DWENDREL_BUILD_DESKTOP=OFF -DWENDREL_BUILD_TESTS=OFF -DWENDREL_BUNDLED_SOURCES="$bundled" \
    ${WENDREL_CMAKE_ARGS:-}
cmake --build "$build_dir"
makensis -V2 "$build_dir/wendrel.nsi"
echo "Program:   $build_dir/bin/wendrel.exe"
echo "Installer: $(ls "$build_dir"/wendrel-*-setup.exe)"
