#!/usr/bin/env bash
# Builds the program and runs every test. Installs missing Debian packages first (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"

build_dir=${WENDREL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${WENDREL_CMAKE_ARGS:-}
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 900
# The whole program on a display and desktop of its own, and the installed package.
if ! grep -q '^WENDREL_BUILD_DESKTOP:BOOL=OFF$' "$build_dir/CMakeCache.txt"; then
    tests/e2e/run.sh "$build_dir/bin/wendrel"
fi
