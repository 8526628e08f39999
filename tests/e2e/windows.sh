#!/usr/bin/env bash
# End-to-end tests of the Windows program: the cross-built wendrel.exe under Wine, on an X
# server of its own (Xvfb) with a window manager (openbox) and a notification area (trayer),
# in a Wine prefix of its own that is removed afterwards, driven with xdotool as a user drives
# it, and checked through what a user or another program sees: the windows, the tray icon, the
# registry (wine reg), the debug log beside the program and what the shell opened.
#
#   tests/e2e/windows.sh PROGRAM
#
# PROGRAM is the built wendrel.exe; its folder gets the debug log, the folder above it the
# screenshots (windows-e2e-output).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/deps.sh"
source "$here/../../scripts/waiting.sh"
ensure_packages "${WINDOWS_TEST_PACKAGES[@]}" "${E2E_PACKAGES[@]}"

program=${1:?usage: tests/e2e/windows.sh PROGRAM}
if [ ! -f "$program" ]; then
    echo "windows e2e: no program at $program" >&2
    exit 2
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
log_file="$(dirname "$program")/wdldebug.log"
output="$(dirname "$(dirname "$program")")/windows-e2e-output"
rm -rf "$output"
mkdir -p "$output"
work=$(mktemp -d "${TMPDIR:-/tmp}/wendrel-wine-e2e.XXXXXX")
caption='Wendrel v4.2'
settings_key='HKCU\Software\Wendrel'

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

started=()
cleanup() {
    local i
    # Every Windows program of this prefix, then what this script started, the display last.
    wineserver -k 2>/dev/null
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do
        kill "${started[i]}" 2>/dev/null
        wait "${started[i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

: >"$work/display"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 -dpi 96 \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
started+=($!)
wait_for 15 test -s "$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
started+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 28 \
    >"$work/trayer.log" 2>&1 &
started+=($!)
wait_for 15 xdotool search --onlyvisible --name '^panel$' >/dev/null 2>&1 ||
    { echo "no trayer" >&2; exit 1; }

# One wine server for the whole run, started for the prefix before it is made.
mkdir -p "$WINEPREFIX"
wineserver -p
timeout 180 wineboot --init >"$work/wineboot.log" 2>&1

# A Favorites folder of the test's own, found through "Shell Folders", and a stand-in for the
# browser: the shell opens a wdltest: address by writing it into a file.
favorites="$WINEPREFIX/drive_c/wdlfav"
mkdir -p "$favorites/News"
# The daily news shortcut names an icon of its own beside it, magenta at 16 and 32 pixels.
convert -size 32x32 xc:'#ff00ff' -define icon:auto-resize=32,16 "$favorites/News/daily.ico"
printf '[InternetShortcut]\r\nURL=wdltest://daily.example/news\r\nIconFile=C:\\wdlfav\\News\\daily.ico\r\n' \
    >"$favorites/News/Daily.url"
printf '[InternetShortcut]\r\nURL=wdltest://weather.example/\r\n' >"$favorites/Weather.url"
opened="$WINEPREFIX/drive_c/opened.txt"
# wine reg, its answer in reg.out with Unix line ends.
reg() {
    local status
    timeout 60 wine reg "$@" >"$work/reg.raw" 2>&1
    status=$?
    tr -d '\r' <"$work/reg.raw" >"$work/reg.out"
    return $status
}
reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
    /v Favorites /d 'C:\wdlfav' /f
# Chrome's bookmarks where Chrome keeps them on Windows, for discovery at the first run to find.
chrome_profile="$(wine_user_folder LOCALAPPDATA)/Google/Chrome/User Data/Default"
mkdir -p "$chrome_profile"
cat >"$chrome_profile/Bookmarks" <<'JSON'
{"roots": {"bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "children": [
  {"type": "url", "name": "Wendrel from Chrome", "url": "wdltest://chrome.example/"}]},
 "other": {"type": "folder", "name": "Other", "children": []},
 "synced": {"type": "folder", "name": "Mobile", "children": []}}, "version": 1}
JSON
reg add 'HKCR\wdltest' /ve /d 'URL:wdltest' /f
reg add 'HKCR\wdltest' /v 'URL Protocol' /d '' /f
reg add 'HKCR\wdltest\shell\open\command' /ve \
    /d 'C:\windows\system32\cmd.exe /c echo %1> C:\opened.txt' /f

# ---------------------------------------------------------------------------------------------
# The program

program_pid=
main_window=

start_program() {
    rm -f "$log_file"
    (cd "$(dirname "$program")" && exec wine "$program") >"$work/wine.log" 2>&1 &
    program_pid=$!
    started+=("$program_pid")
    wait_for 30 xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 || return 1
    main_window=$(xdotool search --onlyvisible --name "^$caption\$" | head -n1)
    xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
    sleep 0.3
}

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

# Types a text into the focused control and presses Enter.
enter() {
    [ -z "$1" ] || xdotool type --delay 20 -- "$1"
    xdotool key Return
    sleep 0.4
}

visible() { xdotool search --onlyvisible --name "^$1\$"; }

logged() { grep -qF -- "$1" "$log_file" 2>/dev/null; }

# True once the log holds the text on at least N lines: the Nth search has ended, with its list
# or its "No matches found!".
logged_times() { [ "$(grep -cF -- "$1" "$log_file" 2>/dev/null)" -ge "$2" ]; }

stored() { reg query "$settings_key" /v "$1" && grep -q "$2" "$work/reg.out"; }

# Pixels of the icons' magenta in a picture.
magenta_pixels() {
    convert "$1" -fill black +opaque '#ff00ff' -fill white -opaque '#ff00ff' \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# A screenshot with a 16-pixel icon's worth of magenta on it.
icon_on_screen() {
    import -window root "$output/$1.png" 2>/dev/null
    [ "$(magenta_pixels "$output/$1.png")" -ge 200 ]
}

# ---------------------------------------------------------------------------------------------
# Scenarios: each starts the program and leaves it ended.

scenario_first_run() {
    start_program || return 1
    xdotool key Escape
    wait_for 10 program_ended || return 1
    reg query "$settings_key" || return 1
    local values
    values=$(grep -c 'REG_' "$work/reg.out")
    [ "$values" -eq 19 ] || { echo "  $values values stored"; return 1; }
    stored Present 0x1 && stored Sort 0x3 || return 1
    stored NetscapeMain 'Google.Chrome.User Data.Default.Bookmarks' ||
        { echo "  no Chrome store found: $(grep NetscapeMain "$work/reg.out")"; return 1; }
}

scenario_search_and_open() {
    start_program || return 1
    rm -f "$opened"
    enter '\enable_debug'
    enter 'daily'
    logged 'Searching by NAME' || return 1
    # Enter goes to the list only once the search has ended and dropped it down.
    wait_for 15 logged_times 'found!' 1 || { echo "  the search did not end"; return 1; }
    import -window root "$output/list.png" 2>/dev/null
    # The shortcut's own icon comes beside its entry once the list is drawn.
    wait_for 10 icon_on_screen list-icons ||
        { echo "  no icon in the list: $(magenta_pixels "$output/list-icons.png") pixels"; return 1; }
    # Enter on the entry opens it through the shell and comes back to the search bar.
    enter ''
    wait_for 15 test -s "$opened" || { echo "  nothing opened"; return 1; }
    grep -qF 'wdltest://daily.example/news' "$opened" || return 1
    logged 'Launching: wdltest://daily.example/news' || return 1
    # The Chrome bookmark found at the first run.
    rm -f "$opened"
    enter 'from chrome'
    wait_for 15 logged_times 'found!' 2 || { echo "  the second search did not end"; return 1; }
    enter ''
    wait_for 15 test -s "$opened" || { echo "  the Chrome bookmark did not open"; return 1; }
    grep -qF 'wdltest://chrome.example/' "$opened" || return 1
    # By address: the search bar has the focus again.
    enter '\u'
    enter 'weather.example'
    logged 'Searching by URL' || return 1
    logged 'Input : weather.example' || return 1
    xdotool key Escape
    sleep 0.3
    xdotool key Escape
    wait_for 10 program_ended
}

scenario_preferences() {
    start_program || return 1
    enter '\p'
    wait_for 10 visible Preferences >/dev/null 2>&1 || { echo "  no dialog"; return 1; }
    import -window root "$output/preferences.png" 2>/dev/null
    # Escape is the dialog's Cancel: the main window stays.
    xdotool key Escape
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Preferences\$' >/dev/null" || return 1
    program_ended && return 1
    # Enter presses OK: the MSIE alternate folder gains its backslash, kept at shut-down.
    enter '\p'
    wait_for 10 visible Preferences >/dev/null 2>&1 || return 1
    xdotool key Return
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Preferences\$' >/dev/null" || return 1
    xdotool key Escape
    wait_for 10 program_ended || return 1
    reg query "$settings_key" /v MSIEAlt && grep -q 'REG_SZ.*\\$' "$work/reg.out"
}

# The dialog asks the window manager for no minimize and no maximize (its Motif hints carry
# neither function nor button). Minimized all the same, as openbox offers, it takes the main
# window, which it holds disabled, along; the main window brought back brings it back.
scenario_dialog_minimize() {
    start_program || return 1
    enter '\p'
    wait_for 10 visible Preferences >/dev/null 2>&1 || { echo "  no dialog"; return 1; }
    local dialog flags functions decorations
    dialog=$(visible Preferences | head -n1)
    read -r flags functions decorations _ <<<"$(xprop -id "$dialog" _MOTIF_WM_HINTS |
        sed -n 's/.*= *//p' | tr -d ',')"
    (((flags & 3) == 3 && (functions & 24) == 0 && (decorations & 96) == 0)) ||
        { echo "  the dialog asks for a minimize or maximize: $flags $functions $decorations"; return 1; }
    xdotool windowminimize "$dialog"
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Preferences\$' >/dev/null" ||
        { echo "  the dialog did not minimize"; return 1; }
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^$caption\$' >/dev/null" ||
        { echo "  the disabled main window stayed without its dialog"; return 1; }
    xdotool windowactivate "$main_window" >/dev/null 2>&1
    wait_for 10 visible Preferences >/dev/null 2>&1 ||
        { echo "  the main window came back without its dialog"; return 1; }
    xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    xdotool key Escape
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Preferences\$' >/dev/null" || return 1
    # The main window takes the keys again: Escape ends the program.
    xdotool windowactivate --sync "$main_window" >/dev/null 2>&1
    sleep 0.3
    xdotool key Escape
    wait_for 10 program_ended || { echo "  the main window takes no keys"; return 1; }
}

scenario_tray() {
    start_program || return 1
    enter '\mt'
    local before after
    before=$(xdotool getwindowgeometry "$main_window" | grep Position)
    xdotool windowminimize "$main_window"
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^$caption\$' >/dev/null" ||
        { echo "  not hidden"; return 1; }
    import -window root "$output/tray.png" 2>/dev/null
    # The icon is the first in trayer's panel at the top right of the screen.
    local icon
    icon=$(xdotool search --onlyvisible --name '' 2>/dev/null | while read -r w; do
        xdotool getwindowgeometry "$w" | grep -q 'Geometry: 2[0-9]x2[0-9]' &&
            xdotool getwindowgeometry "$w" | grep -q 'Position: 1[0-9][0-9][0-9],' && echo "$w"
    done | head -n1)
    [ -n "$icon" ] || { echo "  no tray icon"; return 1; }
    # A single click does nothing; a double-click brings the window back at its place.
    xdotool mousemove --window "$icon" 8 8 click 1
    sleep 0.5
    visible "$caption" && return 1
    xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 80 1
    wait_for 10 visible "$caption" >/dev/null 2>&1 || { echo "  not restored"; return 1; }
    sleep 0.5
    after=$(xdotool getwindowgeometry "$main_window" | grep Position)
    [ "$before" = "$after" ] || { echo "  $before, then $after"; return 1; }
    xdotool key Escape
    wait_for 10 program_ended
}

hidden() { ! xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1; }

active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

active_is_main() { active_is "$main_window"; }

# The window is back, alone, active, and keys typed now reach the search bar.
forward_with_keys_in_search_bar() {
    wait_for 10 visible "$caption" >/dev/null 2>&1 || { echo "  not brought forward"; return 1; }
    [ "$(xdotool search --onlyvisible --name "^$caption\$" | wc -l)" -eq 1 ] ||
        { echo "  more than one window"; return 1; }
    wait_for 10 active_is_main || { echo "  not active"; return 1; }
    enter "$1"
    wait_for 5 logged "Input : $1" || { echo "  the keys did not reach the search bar"; return 1; }
}

# A second start while the program is in the tray brings it back and ends at once with status
# 0, leaving the log as it was.
scenario_second_start() {
    start_program || return 1
    enter '\enable_debug'
    enter '\mt'
    xdotool windowminimize "$main_window"
    wait_for 10 hidden || { echo "  not hidden"; return 1; }
    local status log_before
    log_before=$(sha256sum <"$log_file")
    (cd "$(dirname "$program")" && exec timeout 30 wine "$program") >>"$work/wine.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || { echo "  the second start ended with status $status"; return 1; }
    [ "$(sha256sum <"$log_file")" = "$log_before" ] || { echo "  the second start wrote to the log"; return 1; }
    forward_with_keys_in_search_bar from-tray || return 1
    xdotool key Escape
    wait_for 10 program_ended
}

# Wine's Notepad, started once for the scenarios that put another program's window in front.
notepad_window=
start_notepad() {
    wine notepad >>"$work/wine.log" 2>&1 &
    started+=($!)
    wait_for 30 xdotool search --onlyvisible --name 'Notepad' >/dev/null 2>&1 ||
        { echo "  Notepad did not start"; return 1; }
    notepad_window=$(xdotool search --onlyvisible --name 'Notepad' | head -n1)
}

# The window manager's stacking (bottom first) has the first window above the second.
above() {
    local stacking place=0 first=-1 second=-1 window
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ' ' | tr ',' ' ')
    for window in $stacking; do
        [ $((window)) -eq $(($1)) ] && first=$place
        [ $((window)) -eq $(($2)) ] && second=$place
        place=$((place + 1))
    done
    [ "$first" -ge 0 ] && [ "$second" -ge 0 ] && [ "$first" -gt "$second" ]
}

# Notepad is put over the shown window and made active, as a user clicking it does.
notepad_in_front() {
    xdotool windowactivate --sync "$notepad_window" >/dev/null 2>&1
    wait_for 10 active_is "$notepad_window" ||
        { echo "  Notepad is not active"; return 1; }
    wait_for 10 above "$notepad_window" "$main_window" || { echo "  Notepad is not in front"; return 1; }
}

# Ctrl+Alt+B sends the active window into the tray and brings it back from there, while another
# program has the focus. Wine hands a hot key to its programs only while one of its own windows
# has the keyboard, so the other program is Wine's Notepad.
scenario_key() {
    start_program || return 1
    enter '\enable_debug'
    enter '\mt'
    xdotool key ctrl+alt+b
    wait_for 10 hidden || { echo "  the key did not send the window away"; return 1; }
    start_notepad || return 1
    xdotool windowactivate --sync "$notepad_window" >/dev/null 2>&1
    wait_for 10 active_is "$notepad_window" || { echo "  Notepad is not active"; return 1; }
    xdotool key ctrl+alt+b
    forward_with_keys_in_search_bar from-tray || return 1
    xdotool key Escape
    wait_for 10 program_ended
}

# The window, shown but behind Notepad, comes forward by the key and by a second start: in front
# of Notepad and active, with the keys in the search bar.
scenario_forward_from_behind() {
    start_program || return 1
    enter '\enable_debug'
    start_notepad || return 1
    notepad_in_front || return 1
    xdotool key ctrl+alt+b
    wait_for 10 above "$main_window" "$notepad_window" || { echo "  the key left the window behind"; return 1; }
    forward_with_keys_in_search_bar by-key || return 1
    notepad_in_front || return 1
    (cd "$(dirname "$program")" && exec timeout 30 wine "$program") >>"$work/wine.log" 2>&1 ||
        { echo "  the second start failed"; return 1; }
    wait_for 10 above "$main_window" "$notepad_window" || { echo "  the second start left the window behind"; return 1; }
    forward_with_keys_in_search_bar by-second-start || return 1
    xdotool key Escape
    wait_for 10 program_ended
}

# The window's size as the X server has it: "width height".
window_size() {
    xwininfo -id "$main_window" | awk '/^  Width:/ {w = $2} /^  Height:/ {h = $2} END {print w, h}'
}

sized() { [ "$(window_size)" = "$1 $2" ]; }

# Resized by the window manager, as dragging its frame does, the window changes its width alone:
# its height is held at the normal window's, with no band below the controls.
scenario_resize() {
    start_program || return 1
    local width height
    read -r width height <<<"$(window_size)"
    xdotool windowsize "$main_window" $((width + 150)) $((height + 40))
    wait_for 10 sized $((width + 150)) "$height" ||
        { echo "  $width x $height became $(window_size)"; return 1; }
    xdotool windowsize "$main_window" $((width + 50)) $((height - 20))
    wait_for 10 sized $((width + 50)) "$height" ||
        { echo "  $width x $height became $(window_size)"; return 1; }
    xdotool key Escape
    wait_for 10 program_ended
}

scenario_reset() {
    start_program || return 1
    enter '\r'
    wait_for 10 program_ended || return 1
    ! reg query "$settings_key"
}

passed=0
failed=0
for scenario in ${WENDREL_SCENARIOS:-first_run search_and_open preferences dialog_minimize tray second_start key forward_from_behind resize reset}; do
    echo "--- $scenario"
    if "scenario_$scenario"; then
        echo "PASS $scenario"
        passed=$((passed + 1))
    else
        echo "FAIL $scenario"
        failed=$((failed + 1))
        cp "$log_file" "$output/$scenario.log" 2>/dev/null
        import -window root "$output/$scenario-failed.png" 2>/dev/null
    fi
    wineserver -k 2>/dev/null
    wineserver -p
done
echo "Screenshots: $output"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
