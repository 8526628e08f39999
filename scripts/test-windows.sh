#!/usr/bin/env bash
# Cross-builds the Windows program, its installer, and the tests of the core and the Windows
# desktop services with MinGW-w64 (scripts/build-windows.sh), then runs them under Wine: the
# tests with ctest, the program end to end (tests/e2e/windows.sh), then the installer and
# uninstaller (tests/windows_install). The tests and the installer run in a Wine prefix of their
# own inside the build folder that is removed afterwards, on a display of their own with a
# notification area (Xvfb and trayer), so that the tray icon has somewhere to go.
# Installs missing Debian packages first (as root).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
source scripts/waiting.sh
ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"

build_dir=${WENDREL_WINDOWS_BUILD_DIR:-build-windows}
# Debian's googletest package holds GoogleTest's sources; the cross build compiles them.
googletest_source=${WENDREL_GOOGLETEST_SOURCE:-/usr/src/googletest}
WENDREL_WINDOWS_BUILD_DIR=$build_dir \
    WENDREL_CMAKE_ARGS="-DWENDREL_BUILD_TESTS=ON -DWENDREL_GOOGLETEST_SOURCE=$googletest_source -DCMAKE_CROSSCOMPILING_EMULATOR=wine" \
    scripts/build-windows.sh

# A fresh prefix, without the .NET and HTML engines a first start would offer to install.
WINEPREFIX="$(cd "$build_dir" && pwd)/wine-prefix"
# Nor menu entries in the Unix desktop for what the installer adds to the Start menu.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
started=()
finish() {
    # Ends the wine server of this prefix alone, with every program still running in it, then
    # the display's programs that this script started, by their ids.
    wineserver -k 2>/dev/null || true
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${started[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$WINEPREFIX"
}
trap finish EXIT

display_number="$build_dir/display-number"
: >"$display_number"
# -displayfd lets the server take the first free display number itself; 96 dots per inch, as
# the twips tests expect.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 -dpi 96 \
    3>"$display_number" >"$build_dir/xvfb.log" 2>&1 &
started+=($!)
wait_for 15 test -s "$display_number" || { cat "$build_dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$display_number")"
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 28 \
    >"$build_dir/trayer.log" 2>&1 &
started+=($!)
wait_for 15 xdotool search --onlyvisible --name '^panel$' >/dev/null ||
    { echo "trayer did not start" >&2; exit 1; }
export WENDREL_NOTIFICATION_AREA=trayer

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One wine server for the whole run, started before the prefix is made: without it every test
# would start one of its own.
wineserver -p
timeout 180 wineboot --init
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
# The program itself, on a display and in a prefix of its own.
tests/e2e/windows.sh "$build_dir/bin/wendrel.exe"
tests/windows_install/run.sh "$build_dir"
