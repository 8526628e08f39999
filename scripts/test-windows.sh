#!/usr/bin/env bash
# Cross-builds the core and its tests for 64-bit Windows with MinGW-w64 and runs them under
# Wine, in a Wine prefix of their own inside the build folder that is removed afterwards.
# Installs missing Debian packages first (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"

build_dir=${WENDREL_WINDOWS_BUILD_DIR:-build-windows}
# Debian's googletest package holds GoogleTest's sources; the cross build compiles them.
googletest_source=${WENDREL_GOOGLETEST_SOURCE:-/usr/src/googletest}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DWENDREL_BUILD_DESKTOP=OFF \
    -DWENDREL_GOOGLETEST_SOURCE="$googletest_source" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine
cmake --build "$build_dir"

# A fresh prefix, without the .NET and HTML engines a first start would offer to install.
WINEPREFIX="$(cd "$build_dir" && pwd)/wine-prefix"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
end_wine() {
    # Ends the wine server of this prefix alone, and every program still running in it.
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap end_wine EXIT
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One wine server for the whole run, started before the prefix is made: without it every test
# would start one of its own.
wineserver -p
timeout 180 wineboot --init
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
