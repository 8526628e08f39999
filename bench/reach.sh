#!/usr/bin/env bash
# Times how fast the program is reached: the start-up, from the process's start to its window on
# the screen with the keyboard's focus, and the global key, from the key press to the window
# back on the screen and active, with the copy already running and hidden behind its tray icon.
#
#   bench/reach.sh [ROUNDS]      (default 21; builds build/ in Release first)
#
# It runs on a display of its own (Xvfb) with a window manager (openbox) and a notification area
# (trayer), as the end-to-end tests do. The start-up is timed from the shell, polling with
# xwininfo and xdotool, each poll a process of its own (tens of milliseconds on a loaded
# machine); the key by build/bin/wendrel-reach-probe, which presses it through XTEST as a
# keyboard does and polls the window's map state and the root's _NET_ACTIVE_WINDOW over its own
# X connection every 0.2 ms. It prints the median of each. It is not a test and CI does not
# run it.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-21}
source scripts/deps.sh
source scripts/waiting.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${E2E_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target wendrel wendrel-reach-probe >/dev/null
program=$PWD/build/bin/wendrel
probe=$PWD/build/bin/wendrel-reach-probe

work=$(mktemp -d)
started=()
finish() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null || true
        wait "${started[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

: >"$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 -dpi 96 3>"$work/display" \
    >/dev/null 2>&1 &
started+=($!)
wait_for 15 test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
started+=($!)
wait_for 15 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 28 \
    >/dev/null 2>&1 &
started+=($!)
wait_for 15 bash -c 'xdotool search --onlyvisible --name "^panel$" >/dev/null'

mkdir -p "$work/config" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
run() {
    env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb "$@"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

window=''
shown_and_active() {
    [ -n "$window" ] &&
        xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]
}

hidden() { ! xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }

find_window() {
    window=$(xdotool search --onlyvisible --pid "$pid" --name '^Wendrel v' 2>/dev/null | head -n1)
    [ -n "$window" ]
}

median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# The start-up, a first run's and then later ones', each run ended by Escape.
: >"$work/startup"
for ((i = 0; i < rounds; i++)); do
    start=$(now_ms)
    run "$program" >/dev/null 2>&1 &
    pid=$!
    started+=("$pid")
    window=''
    until find_window && shown_and_active; do sleep 0.002; done
    echo $(($(now_ms) - start)) >>"$work/startup"
    xdotool key Escape
    wait "$pid" || true
done

# One copy that stays, with the tray setting; the probe sends it away with the key, then times
# the key that brings it back, round after round.
sqlite3 "$work/config/wendrel/registry.sqlite3" \
    "UPDATE reg_values SET data = X'07000000' WHERE name = 'Tray';"
run "$program" >/dev/null 2>&1 &
pid=$!
started+=("$pid")
wait_for 20 find_window
wait_for 10 shown_and_active
"$probe" "$window" "$rounds" >"$work/key"
xdotool key Escape

echo "start-up to an active window: median $(median <"$work/startup") ms of $rounds runs"
echo "key to an active window, from the tray: median $(median <"$work/key") ms of $rounds presses"
