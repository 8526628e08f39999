#!/usr/bin/env bash
# End-to-end tests: the real program on an X server of its own (Xvfb) with a window manager
# (openbox) and a notification area (trayer), driven with xdotool as a user drives it, and
# checked only through what a user or another program can see: the window, the tray icon, the
# clipboard, the addresses handed to xdg-open, the debug log and the settings store.
#
#   tests/e2e/run.sh [PROGRAM]
#
# PROGRAM is the built wendrel, by default bin/wendrel in $WENDREL_BUILD_DIR (build when unset).
# The folder above PROGRAM's bin/ is its build folder: the screenshots go to e2e-output there,
# and the last scenario builds the Debian package there with CPack and starts the program
# installed from it. Missing Debian packages are installed first (as root).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
source "$repo/scripts/deps.sh"
source "$repo/scripts/waiting.sh"
ensure_packages "${E2E_PACKAGES[@]}"

program=${1:-$repo/${WENDREL_BUILD_DIR:-build}/bin/wendrel}
if [ ! -x "$program" ]; then
    echo "e2e: no program at $program (build it first, or pass its path)" >&2
    exit 2
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
build_dir=$(dirname "$(dirname "$program")")
output="$build_dir/e2e-output"
rm -rf "$output"
mkdir -p "$output"

work=$(mktemp -d "${TMPDIR:-/tmp}/wendrel-e2e.XXXXXX")
caption='Wendrel v4.2'
hkcu=2147483649
settings_key='Software\Wendrel'
# Xvfb runs at 96 dots per inch: 15 twips to the pixel.
twips_per_pixel=15

# ---------------------------------------------------------------------------------------------
# Processes: every one started here is ended here, by its own id.

started=()

stop_process() {
    local pid=$1 deadline
    if kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid" 2>/dev/null
        deadline=$((SECONDS + 5))
        while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
}

forget_process() {
    local pid=$1 kept=() p
    for p in "${started[@]}"; do
        [ "$p" = "$pid" ] || kept+=("$p")
    done
    started=("${kept[@]}")
}

cleanup() {
    local i
    # The program first, the display last.
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        stop_process "${started[i]}"
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# True when the command never succeeds for the given seconds.
stays_false() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    while [ $SECONDS -lt $deadline ]; do
        "$@" && return 1
        sleep 0.1
    done
    ! "$@"
}

# ---------------------------------------------------------------------------------------------
# The desktop: a display of its own, a window manager and a notification area.

desktop_env=()

start_desktop() {
    local number_file="$work/display-number"
    : >"$number_file"
    # -displayfd lets the server take the first free display number itself.
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 -dpi 96 \
        3>"$number_file" >"$work/xvfb.log" 2>&1 &
    started+=($!)
    if ! wait_for 15 test -s "$number_file"; then
        echo "e2e: Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$number_file")"
    mkdir -p "$work/desktop"
    desktop_env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/desktop" DISPLAY="$DISPLAY")

    "${desktop_env[@]}" openbox >"$work/openbox.log" 2>&1 &
    started+=($!)
    wait_for 15 window_manager_ready || { echo "e2e: openbox did not start" >&2; return 1; }
    xsetroot -solid '#4a6785'

    start_tray || { echo "e2e: trayer did not start" >&2; return 1; }
    echo "e2e: desktop on display $DISPLAY"
}

# The notification area, started (again) with its id in tray_pid.
tray_pid=''
start_tray() {
    "${desktop_env[@]}" trayer --edge top --align right --widthtype pixel --width 120 \
        --heighttype pixel --height 28 --SetDockType true --SetPartialStrut true \
        --transparent false --tint 0xdddddd >>"$work/trayer.log" 2>&1 &
    tray_pid=$!
    started+=("$tray_pid")
    wait_for 15 tray_panel >/dev/null
}

# Ends the notification area, as when the desktop's panel goes away.
stop_tray() {
    stop_process "$tray_pid"
    forget_process "$tray_pid"
    tray_pid=''
}

window_manager_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The notification area's window.
tray_panel() {
    xdotool search --onlyvisible --name '^panel$' 2>/dev/null | head -n1 | grep .
}

# ---------------------------------------------------------------------------------------------
# One scenario: a fresh HOME and XDG_CONFIG_HOME, the program copied into a folder of its own
# so that its debug log lands there, and an xdg-open first on PATH that records what it opens.

dir=''
exe=''
store=''
opened=''
app_pid=''
win=''
program_limits=()
# More of the program's environment a scenario sets (NAME=VALUE), when it has any.
program_env=()
bus_address=''
bus_pid=''

new_scenario() {
    # A folder of its own even for a scenario that runs again.
    dir=$(mktemp -d "$work/$1.XXXXXX")
    mkdir -p "$dir/home" "$dir/config" "$dir/runtime" "$dir/bin" "$dir/fakebin"
    chmod 700 "$dir/runtime"
    cp "$program" "$dir/bin/wendrel"
    exe="$dir/bin/wendrel"
    store="$dir/config/wendrel/registry.sqlite3"
    opened="$dir/opened"
    : >"$opened"
    program_limits=()
    program_env=()
    bus_address=''
    bus_pid=''
    cat >"$dir/fakebin/xdg-open" <<EOF
#!/bin/sh
# Records the address instead of opening it.
printf '%s\n' "\$1" >> '$opened'
EOF
    chmod +x "$dir/fakebin/xdg-open"
}

# Sets session to the command that runs a program in the scenario's session: its HOME,
# settings, runtime folder, display, when it has one its session bus, and what a scenario puts
# in program_env (NAME=VALUE words). Run through env, which becomes the program, so that a
# program started in the background has the id in $!.
session_command() {
    # Leaks are the sanitizer build's unit tests' business; here only behaviour counts.
    session=(env -i PATH="$dir/fakebin:/usr/local/bin:/usr/bin:/bin" HOME="$dir/home"
        XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime" DISPLAY="$DISPLAY"
        LANG=C.UTF-8 QT_QPA_PLATFORM=xcb ${bus_address:+DBUS_SESSION_BUS_ADDRESS="$bus_address"}
        "${program_env[@]}"
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}")
}

# Starts the program (the scenario's copy, or the one given) and waits for its window; under
# the limits a scenario puts in program_limits (a prlimit command), when it has any.
start_program() {
    local binary=${1:-$exe}
    session_command
    "${session[@]}" "${program_limits[@]}" "$binary" >>"$dir/program.log" 2>&1 &
    app_pid=$!
    started+=("$app_pid")
    win=''
    # The pointer rests away from where windows open, so no tooltip opens a window of its own.
    xdotool mousemove 5 740
    if ! wait_for 20 find_main_window; then
        note "the window \"$caption\" did not appear"
        return 1
    fi
    focus_main_window
}

find_main_window() {
    win=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^${caption//./\\.}\$" 2>/dev/null |
        head -n1)
    [ -n "$win" ]
}

focus_main_window() {
    timeout 10 xdotool windowactivate --sync "$win" >/dev/null 2>&1
    wait_for 10 is_active "$win" || { note "the window did not take the focus"; return 1; }
}

is_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

program_running() {
    kill -0 "$app_pid" 2>/dev/null
}

# Waits for the program to end by itself and checks that it ended normally.
expect_program_end() {
    local status
    if ! wait_for 15 not_running; then
        note "the program did not end"
        return 1
    fi
    wait "$app_pid"
    status=$?
    forget_process "$app_pid"
    [ "$status" -eq 0 ] || { note "the program ended with status $status"; return 1; }
}

not_running() {
    ! program_running
}

type_text() {
    xdotool type --delay 40 -- "$1"
}

press() {
    xdotool key --delay 60 "$@"
}

# Types a line into the search bar and presses Enter.
enter_line() {
    type_text "$1"
    press Return
}

# ---------------------------------------------------------------------------------------------
# What can be seen from outside.

# "X Y WIDTH HEIGHT STATE" of a window's inside, in screen pixels.
window_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X:/ {x = $4}
        /Absolute upper-left Y:/ {y = $4}
        /^ *Width:/ {w = $2}
        /^ *Height:/ {h = $2}
        /Map State:/ {s = $3}
        END {print x, y, w, h, s}'
}

is_viewable() {
    [ "$(window_geometry "$1" | awk '{print $5}')" = IsViewable ]
}

is_hidden() {
    ! is_viewable "$1"
}

# The window manager's frame around a window: "LEFT RIGHT TOP BOTTOM".
frame_extents() {
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ','
}

# The program's icon docked in the notification area, when it is shown.
tray_icon() {
    local panel icon
    panel=$(tray_panel) || return 1
    for icon in $(xwininfo -tree -id "$panel" 2>/dev/null | awk '/"wendrel"/ {print $1}'); do
        read -r _ _ w h s <<<"$(window_geometry "$icon")"
        if [ "$s" = IsViewable ] && [ "${w:-0}" -gt 1 ] && [ "${h:-0}" -gt 1 ]; then
            echo "$icon"
            return 0
        fi
    done
    return 1
}

clipboard_is() {
    [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}

opened_count_is() {
    [ "$(wc -l <"$opened")" -eq "$1" ]
}

# Waits for the next address the program hands to xdg-open and checks it.
expect_opened() {
    local count=$1 address=$2
    if ! wait_for 10 opened_count_is "$count"; then
        note "expected $count opened addresses, got: $(tr '\n' ' ' <"$opened")"
        return 1
    fi
    local last
    last=$(sed -n "${count}p" "$opened")
    [ "$last" = "$address" ] || { note "opened \"$last\", expected \"$address\""; return 1; }
}

# One stored value of the program's key as TYPE|HEX.
stored() {
    sqlite3 "$store" "SELECT type || '|' || hex(data) FROM reg_values
        WHERE root = $hkcu AND path = '$settings_key' AND name = '$1';"
}

expect_stored() {
    local name=$1 expected=$2 actual
    actual=$(stored "$name")
    [ "$actual" = "$expected" ] || { note "stored $name is \"$actual\", expected \"$expected\""; return 1; }
}

# A number as its four little-endian bytes in hex, as REG_DWORD data.
dword_hex() {
    printf '%02X%02X%02X%02X' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) \
        $((($1 >> 24) & 255))
}

# A text as REG_SZ data: its bytes and the terminating NUL, in hex.
text_hex() {
    printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n' | tr 'a-f' 'A-F'
    printf '00'
}

screenshot() {
    import -window root "$output/$1.png" 2>/dev/null || note "screenshot $1 failed"
}

# ---------------------------------------------------------------------------------------------
# Running and counting.

passed=0
failed=0
skipped=0

note() {
    echo "    $*"
}

run_scenario() {
    local name=$1 description=$2
    echo "--- $name: $description"
    new_scenario "$name"
    "$name"
    local status=$?
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "PASS $name"
    elif [ "$status" -eq 77 ]; then
        skipped=$((skipped + 1))
        echo "SKIP $name"
    else
        failed=$((failed + 1))
        echo "FAIL $name"
        if [ -s "$dir/program.log" ]; then
            echo "    program output:"
            sed 's/^/      /' "$dir/program.log" | tail -n 20
        fi
        if [ -s "$dir/bin/wdldebug.log" ]; then
            echo "    debug log:"
            sed 's/^/      /' "$dir/bin/wdldebug.log" | tail -n 30
        fi
    fi
    # Whatever a failed scenario left running ends before the next one starts.
    if [ -n "$app_pid" ]; then
        stop_process "$app_pid"
        forget_process "$app_pid"
        app_pid=''
    fi
    # The scenario's own session bus, when it had one, goes with it.
    if [ -n "$bus_pid" ]; then
        stop_process "$bus_pid"
        forget_process "$bus_pid"
    fi
}

source "$here/scenarios.sh"
source "$here/reach_scenarios.sh"
source "$here/desktop_search_scenarios.sh"
source "$here/icon_scenarios.sh"

if ! start_desktop; then
    echo "0 passed, 1 failed"
    exit 1
fi

# The scenarios in their order, each with what it shows.
scenarios=(
    first_run "a first run writes the nineteen values, Escape ends it, the next start is a later one"
    result_list "a fragment shows the list; \"-\", \"+\" and Enter open and copy in list order"
    debug_log "the debug log holds the lines of a search between the two debug commands"
    tray "\\mt and minimize: the window goes to the tray; a double-click brings it back"
    tray_after_launch "\\dm and \\mt: a launch sends the window to the tray; a double-click brings it back for the next search"
    preferences "OK in the Preferences dialog changes the next search; Escape changes nothing"
    preferences_enter "Enter in the Preferences dialog after choosing an option or typing a path keeps the edits"
    quit_and_reset "\\dq ends after opening and saves; \\r ends and deletes the settings"
    file_size_limit "under a file size limit below the store and the log, both fail quietly and the program ends normally"
    firefox_profile "a home with a Firefox profile and no settings: the first start finds it, a search shows its bookmarks, Enter opens one"
    every_profile "a first start on a home with two Firefox profiles and a Chromium one: a search lists a bookmark of each; with OpenInSource on, Enter opens one in its browser and profile"
    second_start "a second start brings the window forward from the tray, the taskbar and behind another window, and ends without touching the store or the log"
    one_copy "two starts at once leave one copy, a killed copy stops no start, on the session bus and through the runtime folder"
    global_key "Ctrl+Alt+B brings the window from the taskbar, the tray and behind another window and sends it away again; \\key sets, stores and turns off the key"
    key_taken "a key another program holds and a text that names no key: one line on standard error and in the log, and the program runs on"
    autostart "--autostart on writes an entry desktop-file-validate accepts; started by it, the program waits minimized or in the tray for the key; off removes it"
    desktop_search "the session bus starts a copy for the desktop's search with no window; it answers in the list's order, opens through xdg-open, ends after a minute; LaunchSearch shows the list, which a later question leaves as it was"
    list_icons "the dropped-down list shows the links' own icons beside their entries, at one and at twice the scale"
    escape_in_drop_down "Escape in the dropped-down list closes the drop-down alone; the next Escape leaves the list"
    enter_on_button "Enter on the focused Pref button opens the Preferences dialog"
    scaled_bar "at one and a half and twice Qt's scale, and at 144 and 192 dpi of fonts, the window ends at the bar's bottom with the search bar whole"
    move_after_restore "a drag right after a restore from the tray stays, and the shut-down save stores it"
    maximize_not_stored "a maximized window stores the place and width it had before"
    command_line_refusals "an unknown option, and a start without a display, end with one line and their status"
    tray_goes_away "the notification area ends while the window is in it: the window comes back minimized on the taskbar"
    installed_package "the Debian package installs, and the installed program starts"
    busy_store "a store held busy by a crashed writer's journal: the window answers within 50 ms all through the search"
)

description_of() {
    local i
    for ((i = 0; i < ${#scenarios[@]}; i += 2)); do
        [ "${scenarios[i]}" = "$1" ] && echo "${scenarios[i + 1]}" && return 0
    done
    return 1
}

# WENDREL_E2E_SCENARIOS names the scenarios to run, in order and repeated as often as named
# (to chase one that fails only now and then); by default every scenario runs once.
if [ -n "${WENDREL_E2E_SCENARIOS:-}" ]; then
    for name in $WENDREL_E2E_SCENARIOS; do
        if description=$(description_of "$name"); then
            run_scenario "$name" "$description"
        else
            echo "e2e: no scenario named $name" >&2
            failed=$((failed + 1))
        fi
    done
else
    for ((i = 0; i < ${#scenarios[@]}; i += 2)); do
        run_scenario "${scenarios[i]}" "${scenarios[i + 1]}"
    done
fi

echo "Screenshots: $output"
if [ "$skipped" -gt 0 ]; then
    echo "$passed passed, $failed failed, $skipped skipped"
else
    echo "$passed passed, $failed failed"
fi
[ "$failed" -eq 0 ]
