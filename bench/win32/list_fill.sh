#!/usr/bin/env bash
# Runs the Windows window's list measure under Wine, on a display and in a Wine prefix of its
# own (removed afterwards): bench/win32/list_fill.sh build-windows/bin/wendrel-win32-list-bench.exe
# [ENTRIES...]. Wine's times are an indication of Windows' own, not a measure of them.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/waiting.sh
program=$(realpath "$1")
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 100000 300000)

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
started=()
finish() {
    wineserver -k 2>/dev/null || true
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 -dpi 96 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
started+=($!)
wait_for 15 test -s "$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$WINEPREFIX"
wineserver -p
timeout 180 wineboot --init
# A crash prints its backtrace rather than waiting behind a dialog.
wine reg add "HKCU\Software\Wine\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
timeout 600 wine "$program" "${counts[@]}"
