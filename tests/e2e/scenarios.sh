# The end-to-end scenarios, sourced by run.sh: each one is a function that returns 0 when every
# check held, 77 when it cannot run here, and otherwise fails at its first broken check with a
# note saying what was seen.

# The nineteen values of a first run, as "name|type|data"; the window's place is checked apart.
first_run_values() {
    cat <<EOF
Present|4|01000000
Function|4|00000000
Sort|4|03000000
Launch|4|04000000
Tray|4|04000000
DoMSIE|4|0D000000
DoMSIEEx|4|0E000000
DoNetscape|4|0E000000
DoNetscapeEx|4|0E000000
MSIEAlt|1|00
NetscapeMain|1|00
NetscapeAlt|1|00
DoOpera|4|0E000000
DoOperaEx|4|0E000000
OperaMain|1|00
OperaAlt|1|00
EOF
}

stored_count_is() {
    [ "$(sqlite3 "$store" "SELECT count(*) FROM reg_values
        WHERE root = $hkcu AND path = '$settings_key';" 2>/dev/null)" = "$1" ]
}

# The frame's top-left corner and the outer width of the main window, in pixels: "X Y WIDTH".
outer_place() {
    local x y w h s left right top bottom
    read -r x y w h s <<<"$(window_geometry "$win")"
    read -r left right top bottom <<<"$(frame_extents "$win")"
    echo "$((x - left)) $((y - top)) $((w + left + right))"
}

# True when the window asks the window manager for no maximize: Qt's hints as the Motif hints
# ("flags, functions, decorations") carry neither the maximize function (16) nor the maximize
# button (64), and the window does not start maximized.
asks_for_no_maximize() {
    local hints flags functions decorations
    hints=$(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
    read -r flags functions decorations _ <<<"$hints"
    [ -n "$decorations" ] || return 1
    (((flags & 3) == 3 && (functions & 17) == 0 && (decorations & 65) == 0)) || return 1
    ! xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED
}

first_run() {
    [ ! -e "$store" ] || { note "the store exists before the first start"; return 1; }
    start_program || return 1
    screenshot search-bar
    asks_for_no_maximize "$win" ||
        { note "the main window asks for a maximize: $(xprop -id "$win" _MOTIF_WM_HINTS)"; return 1; }
    wait_for 5 stored_count_is 19 || { note "the store does not hold nineteen values"; return 1; }
    local line name expected
    while IFS= read -r line; do
        name=${line%%|*}
        expected=${line#*|}
        expect_stored "$name" "$expected" || return 1
    done < <(first_run_values)
    for name in Top Left Width; do
        [[ $(stored "$name") =~ ^4\|[0-9A-F]{8}$ ]] || { note "stored $name is $(stored "$name")"; return 1; }
    done

    # Escape in the search bar ends the program, saving what it holds in memory.
    local place
    place=$(outer_place)
    press Escape
    expect_program_end || return 1
    local x y w
    read -r x y w <<<"$place"
    expect_stored Left "4|$(dword_hex $((x * twips_per_pixel)))" || return 1
    expect_stored Top "4|$(dword_hex $((y * twips_per_pixel)))" || return 1
    expect_stored Width "4|$(dword_hex $((w * twips_per_pixel)))" || return 1
    # The first run keeps the Netscape sources in use in memory, and the save writes them.
    expect_stored DoNetscape "4|0D000000" || return 1
    expect_stored DoNetscapeEx "4|0D000000" || return 1
    expect_stored NetscapeMain "1|$(text_hex '<not found>')" || return 1

    # A later start reads the store: the window goes where it says, and nothing is reset.
    sqlite3 "$store" "UPDATE reg_values SET data = X'$(dword_hex 1500)' WHERE name = 'Top';
        UPDATE reg_values SET data = X'$(dword_hex 3000)' WHERE name = 'Left';
        UPDATE reg_values SET data = X'$(dword_hex 1)' WHERE name = 'Sort';"
    start_program || return 1
    wait_for 5 place_is 200 100 || { note "the later start's window is at $(outer_place)"; return 1; }
    press Escape
    expect_program_end || return 1
    expect_stored Sort "4|01000000" || return 1
    expect_stored Top "4|$(dword_hex 1500)" || return 1
    expect_stored Left "4|$(dword_hex 3000)" || return 1
    expect_stored Present "4|01000000" || return 1

    # A first run once more: the place and outer width the system gave the window are stored
    # as soon as it has them, so a first run that is killed leaves them behind, and the next
    # start opens there.
    rm -f "$store" "$store-journal" "$store-wal" "$store-shm"
    start_program || return 1
    local first first_y
    wait_for 5 stored_place_is_outer_place ||
        { note "the first run stored $(stored_place) for a window at $(outer_place)"; return 1; }
    first=$(outer_place)
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null
    forget_process "$app_pid"
    start_program || return 1
    wait_for 5 outer_place_is "$first" ||
        { note "after a kill the window opened at $(outer_place), not at $first"; return 1; }
    press Escape
    expect_program_end || return 1

    # "Top" deleted by hand: the window opens where the system places it, at the stored left.
    read -r _ first_y _ <<<"$first"
    sqlite3 "$store" "DELETE FROM reg_values WHERE name = 'Top';
        UPDATE reg_values SET data = X'$(dword_hex 3000)' WHERE name = 'Left';"
    start_program || return 1
    wait_for 5 place_is 200 "$first_y" ||
        { note "without Top the window is at $(outer_place), not 200 $first_y"; return 1; }
    press Escape
    expect_program_end || return 1
    expect_stored Top "4|$(dword_hex $((first_y * twips_per_pixel)))"
}

# The stored place as "LEFT TOP WIDTH" in pixels.
stored_place() {
    local name hex values=()
    for name in Left Top Width; do
        hex=$(stored "$name")
        hex=${hex#4|}
        [ ${#hex} -eq 8 ] || { echo "none"; return; }
        values+=($(((16#${hex:6:2} << 24 | 16#${hex:4:2} << 16 | 16#${hex:2:2} << 8 | 16#${hex:0:2}) / twips_per_pixel)))
    done
    echo "${values[*]}"
}

stored_place_is_outer_place() {
    [ "$(stored_place)" = "$(outer_place)" ]
}

outer_place_is() {
    [ "$(outer_place)" = "$1" ]
}

place_is() {
    local x y w
    read -r x y w <<<"$(outer_place)"
    [ "$x" = "$1" ] && [ "$y" = "$2" ]
}

# The list's popup: a second window of the program on the screen.
popup_shown() {
    [ "$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$win" | wc -l)" -ge 1 ]
}

popup_closed() {
    ! popup_shown
}

# The region around the main window and its open list, for the README's picture.
save_list_picture() {
    local name=$1 x0 y0 x1 y1 id x y w h s left right top bottom
    read -r x y w h s <<<"$(window_geometry "$win")"
    read -r left right top bottom <<<"$(frame_extents "$win")"
    x0=$((x - left)); y0=$((y - top)); x1=$((x + w + right)); y1=$((y + h + bottom))
    # The drop-down, a window of its own, when it is open.
    for id in $(popup_shown && xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        read -r x y w h s <<<"$(window_geometry "$id")"
        [ "$x" -lt "$x0" ] && x0=$x
        [ "$y" -lt "$y0" ] && y0=$y
        [ $((x + w)) -gt "$x1" ] && x1=$((x + w))
        [ $((y + h)) -gt "$y1" ] && y1=$((y + h))
    done
    x0=$((x0 > 12 ? x0 - 12 : 0)); y0=$((y0 > 12 ? y0 - 12 : 0))
    convert "$output/$name.png" -crop "$((x1 - x0 + 24))x$((y1 - y0 + 24))+$x0+$y0" +repage \
        "$output/$name-cropped.png" 2>/dev/null || note "cropping the $name picture failed"
}

result_list() {
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    start_program || return 1
    enter_line news
    # The list in the order the program sorts it: by the lower-cased names.
    local addresses=(https://www.bbc.co.uk/news https://www.debian.org/News/
        https://news.ycombinator.com/ https://lwn.net/)
    press minus
    expect_opened 1 "${addresses[0]}" || return 1
    # The list as Enter leaves it, showing its first entry: the README's picture.
    screenshot list
    save_list_picture list
    local i
    for i in 1 2 3; do
        press Down minus
        expect_opened $((i + 1)) "${addresses[i]}" || return 1
    done
    press Down minus
    expect_opened 5 "${addresses[3]}" || return 1

    press Up plus
    wait_for 10 clipboard_is "${addresses[2]}" ||
        { note "the clipboard holds \"$(timeout 5 xclip -o -selection clipboard 2>/dev/null)\""; return 1; }
    program_running || { note "the program ended"; return 1; }

    # Dropped down from its first entry, the list opens below the search bar.
    press Home alt+Down
    wait_for 5 popup_shown || { note "the list did not drop down"; return 1; }
    screenshot list-dropped
    save_list_picture list-dropped
    # Enter in the dropped-down list only picks the entry and closes it.
    press Return
    wait_for 5 popup_closed || { note "the list did not close"; return 1; }
    stays_false 1 opened_count_is 6 || { note "closing the drop-down opened an address"; return 1; }

    # Enter opens the selected address and goes back to an empty search bar with the focus.
    press Return
    expect_opened 6 "${addresses[0]}" || return 1
    enter_line wiki
    press minus
    expect_opened 7 https://en.wikipedia.org/ || return 1

    press Escape Escape
    expect_program_end
}

# The debug log as "PREFIX|MESSAGE" lines, with the clock stamps replaced by <stamp>; fails
# on a line that is not in the log's format.
log_messages() {
    local log=$1 day_before=$2 day_after=$3 line prefix day message
    local head='^([-+$!?*]) \[([0-9]{2}/[0-9]{2}/[0-9]{2}) - [0-9]{2}:[0-9]{2}:[0-9]{2}\] (.*)$'
    local timed='^(Start Directory Reading|Directory Reading Done|Parsing Netscape File|Netscape file parsed|Parsing Opera File|Opera file parsed|Start Matrix sorting|Matrix sorting Done|Start undupping|Undupped):  ([0-9]+(\.[0-9]+)?|\.[0-9]+)$'
    while IFS= read -r line; do
        if [[ $line != *$'\r' ]]; then
            echo "line without CR LF: $line"
            return 1
        fi
        line=${line%$'\r'}
        if ! [[ $line =~ $head ]]; then
            echo "line not in the log's format: $line"
            return 1
        fi
        prefix=${BASH_REMATCH[1]}
        day=${BASH_REMATCH[2]}
        message=${BASH_REMATCH[3]}
        if [ "$day" != "$day_before" ] && [ "$day" != "$day_after" ]; then
            echo "date $day is not today's ($day_before)"
            return 1
        fi
        if [[ $message =~ $timed ]]; then
            if ! awk -v s="${BASH_REMATCH[2]}" 'BEGIN {exit !(s + 0 >= 0 && s + 0 < 86400)}'; then
                echo "clock stamp out of the day: $message"
                return 1
            fi
            message="${BASH_REMATCH[1]}:  <stamp>"
        fi
        echo "$prefix|$message"
    done <"$log"
}

debug_log() {
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    local samples="$dir/samples" log="$dir/bin/wdldebug.log" day_before day_after
    day_before=$(date +%d/%m/%y)
    start_program || return 1
    enter_line '\enable_debug'
    enter_line news
    wait_for 10 grep -q 'Building combo for' "$log" 2>/dev/null ||
        { note "the search left no lines in the log"; return 1; }
    # Escape leaves the list for the search bar, where the next command is typed.
    press Escape
    enter_line '\disable_debug'
    wait_for 10 grep -q 'Ending\[WDL v4.2\] debug session' "$log" ||
        { note "no closing line of the debug command"; return 1; }
    press Escape
    expect_program_end || return 1
    day_after=$(date +%d/%m/%y)

    local expected actual
    expected=$(
        cat <<EOF
+|Starting[WDL v4.2] debug session
\$|Input : news
\$|Searching by NAME
\$|Reading MSIE Dir: $samples/Favorites\\
+|Start Directory Reading:  <stamp>
-|Directory Reading Done:  <stamp>
\$|Reading Netscape File: $samples/bookmarks.html
+|Parsing Netscape File:  <stamp>
-|Netscape file parsed:  <stamp>
\$|Reading Opera File: $samples/opera6.adr
+|Parsing Opera File:  <stamp>
-|Opera file parsed:  <stamp>
\$|Candidates:  4
\$|Sorting as Searched
+|Start Matrix sorting:  <stamp>
-|Matrix sorting Done:  <stamp>
+|Start undupping:  <stamp>
-|Undupped:  <stamp>
\$|Building combo for 4 match[es] found!
\$|Input : \\disable_debug
-|Ending[WDL v4.2] debug session
EOF
    )
    actual=$(log_messages "$log" "$day_before" "$day_after") || { note "$actual"; return 1; }
    if [ "$actual" != "$expected" ]; then
        note "the log differs from the expected lines:"
        diff <(echo "$expected") <(echo "$actual") | sed 's/^/      /'
        return 1
    fi
}

client_place() {
    window_geometry "$win" | awk '{print $1, $2, $3}'
}

client_place_is() {
    [ "$(client_place)" = "$1" ]
}

tray_icon_gone() {
    ! tray_icon >/dev/null
}

# A double-click on the tray icon under the mouse brings the window back at the place given
# (its client area's), and the icon goes.
double_click_restores_at() {
    xdotool click --repeat 2 --delay 120 1
    wait_for 10 is_viewable "$win" || { note "a double-click did not bring the window back"; return 1; }
    if ! wait_for 5 client_place_is "$1"; then
        note "the window came back at $(client_place), it was at $1"
        return 1
    fi
    wait_for 5 tray_icon_gone || { note "the tray icon stayed after the restore"; return 1; }
}

tray() {
    # A first run: the system chose the window's place, and the user drags it elsewhere.
    start_program || return 1
    xdotool windowmove "$win" 150 220
    wait_for 5 client_place_is_near 150 220 || { note "the window did not move: $(client_place)"; return 1; }
    local before
    before=$(client_place)
    enter_line '\mt'
    xdotool windowminimize "$win"
    wait_for 10 is_hidden "$win" || { note "the minimized window is still on the screen"; return 1; }
    local icon
    if ! wait_for 10 tray_icon >/dev/null; then
        note "no icon docked in the notification area"
        return 1
    fi
    icon=$(tray_icon)
    screenshot tray
    local x y w h s
    read -r x y w h s <<<"$(window_geometry "$icon")"
    xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))

    # A single click leaves the window in the tray.
    xdotool click 1
    stays_false 2 is_viewable "$win" || { note "a single click brought the window back"; return 1; }

    double_click_restores_at "$before" || return 1

    focus_main_window || return 1
    press Escape
    expect_program_end || return 1
    expect_stored Tray "4|07000000"
}

# The program's icons docked in the notification area.
tray_icon_count() {
    local panel icon count=0 w h s
    panel=$(tray_panel) || { echo 0; return; }
    for icon in $(xwininfo -tree -id "$panel" 2>/dev/null | awk '/"wendrel"/ {print $1}'); do
        read -r _ _ w h s <<<"$(window_geometry "$icon")"
        if [ "$s" = IsViewable ] && [ "${w:-0}" -gt 1 ] && [ "${h:-0}" -gt 1 ]; then
            count=$((count + 1))
        fi
    done
    echo "$count"
}

# The window's outer height in pixels.
outer_height() {
    local x y w h s left right top bottom
    read -r x y w h s <<<"$(window_geometry "$win")"
    read -r left right top bottom <<<"$(frame_extents "$win")"
    echo $((h + top + bottom))
}

outer_height_is() {
    [ "$(outer_height)" -eq "$1" ]
}

# A launch with the minimize action sends the window to the tray; a double-click on the icon
# brings it back as after any minimize: at its place and width, 825 twips high, the one icon
# gone, ready for the next search.
expect_launch_to_tray_and_back() {
    local count=$1 address=$2 before=$3
    expect_opened "$count" "$address" || return 1
    wait_for 10 is_hidden "$win" || { note "the window did not leave the screen"; return 1; }
    wait_for 10 tray_icon >/dev/null || { note "no icon docked in the notification area"; return 1; }
    stays_false 1 is_viewable "$win" || { note "the window came back by itself"; return 1; }
    [ "$(tray_icon_count)" -eq 1 ] || { note "$(tray_icon_count) icons in the tray"; return 1; }
    local icon x y w h s
    icon=$(tray_icon)
    read -r x y w h s <<<"$(window_geometry "$icon")"
    xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))
    double_click_restores_at "$before" || return 1
    stays_false 1 is_hidden "$win" || { note "the restored window went back to the tray"; return 1; }
    [ "$(tray_icon_count)" -eq 0 ] || { note "an icon came back after the restore"; return 1; }
    wait_for 5 outer_height_is $((825 / twips_per_pixel)) ||
        { note "the restored window is $(outer_height) pixels high"; return 1; }
    wait_for 10 is_active "$win" || { note "the restored window did not take the focus"; return 1; }
}

tray_after_launch() {
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    start_program || return 1
    xdotool windowmove "$win" 150 220
    wait_for 5 client_place_is_near 150 220 || { note "the window did not move: $(client_place)"; return 1; }
    local before place
    before=$(client_place)
    place=$(outer_place)
    enter_line '\dm'
    enter_line '\mt'
    enter_line news
    press Return
    expect_launch_to_tray_and_back 1 https://www.bbc.co.uk/news "$before" || return 1
    screenshot tray-restored

    # The restored window takes the next search at once; "-" sends it to the tray again.
    enter_line wiki
    press minus
    expect_launch_to_tray_and_back 2 https://en.wikipedia.org/ "$before" || return 1
    press Escape Escape
    expect_program_end || return 1
    local x y w
    read -r x y w <<<"$place"
    expect_stored Left "4|$(dword_hex $((x * twips_per_pixel)))" || return 1
    expect_stored Top "4|$(dword_hex $((y * twips_per_pixel)))" || return 1
    expect_stored Width "4|$(dword_hex $((w * twips_per_pixel)))" || return 1
    expect_stored Launch "4|05000000" || return 1
    expect_stored Tray "4|07000000"
}

client_place_is_near() {
    local x y w
    read -r x y w <<<"$(client_place)"
    [ "$x" = "$1" ] && [ "$y" = "$2" ]
}

# The Preferences dialog of the running program, when it is shown.
find_preferences() {
    dialog=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^Preferences$' 2>/dev/null |
        head -n1)
    [ -n "$dialog" ]
}

no_preferences() {
    ! find_preferences
}

# Clicks a control of the dialog given by its place in twips inside the dialog; a check box
# or option button is clicked on its box, at the left end.
click_in_dialog() {
    local left=$1 top=$2 width=$3 height=$4 at=${5:-centre} x y w h s px py
    read -r x y w h s <<<"$(window_geometry "$dialog")"
    if [ "$at" = box ]; then
        px=$((x + left / twips_per_pixel + 7))
    else
        px=$((x + (left + width / 2) / twips_per_pixel))
    fi
    py=$((y + (top + height / 2) / twips_per_pixel))
    xdotool mousemove --sync "$px" "$py" click 1
}

open_preferences() {
    enter_line '\p'
    dialog=''
    wait_for 10 find_preferences || { note "the Preferences dialog did not open"; return 1; }
    # The dialog's inside is 6450 by 7785 twips.
    local x y w h s
    read -r x y w h s <<<"$(window_geometry "$dialog")"
    [ "$w" -eq $((6450 / twips_per_pixel)) ] && [ "$h" -eq $((7785 / twips_per_pixel)) ] ||
        { note "the dialog is ${w}x$h pixels"; return 1; }
    timeout 10 xdotool windowactivate --sync "$dialog" >/dev/null 2>&1
    wait_for 10 is_active "$dialog" || { note "the dialog did not take the focus"; return 1; }
}

preferences() {
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    local hotlist="$dir/more.adr"
    printf 'Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n#URL\n\tID=1\n\tNAME=Free Software Foundation\n\tURL=https://www.fsf.org/\n' >"$hotlist"
    start_program || return 1
    # By name, on the demo's collections, the address fragment finds nothing: the search bar
    # is emptied and keeps the focus.
    enter_line fsf.org

    open_preferences || return 1
    screenshot preferences
    asks_for_no_maximize "$dialog" ||
        { note "the dialog asks for a maximize: $(xprop -id "$dialog" _MOTIF_WM_HINTS)"; return 1; }
    # Its size is fixed, so the window manager offers no maximize either.
    ! xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE ||
        { note "the window manager lets the dialog be maximized"; return 1; }
    click_in_dialog $((45 + 90)) $((2520 + 450)) 1095 195 box   # "...by URL"
    click_in_dialog $((45 + 1260)) 2025 4290 285                # the Opera Alt location
    press ctrl+a
    type_text "$hotlist"
    click_in_dialog 5715 2070 600 195 box                       # its "Use" box
    screenshot preferences-changed
    click_in_dialog 4860 2925 735 465                           # OK
    wait_for 10 no_preferences || { note "OK did not close the dialog"; return 1; }
    focus_main_window || return 1

    enter_line fsf.org
    press minus
    expect_opened 1 https://www.fsf.org/ || return 1
    press Escape

    # Escape in the dialog throws the changes away.
    open_preferences || return 1
    click_in_dialog $((45 + 90)) $((2520 + 225)) 1275 195 box   # "...by Name"
    click_in_dialog 5715 2070 600 195 box                       # untick Opera Alt's "Use"
    press Escape
    wait_for 10 no_preferences || { note "Escape did not close the dialog"; return 1; }
    program_running || { note "Escape in the dialog ended the program"; return 1; }
    focus_main_window || return 1
    enter_line fsf.org
    press minus
    expect_opened 2 https://www.fsf.org/ || return 1

    press Escape Escape
    expect_program_end || return 1
    expect_stored Function "4|01000000" || return 1
    expect_stored DoOperaEx "4|0D000000" || return 1
    expect_stored OperaAlt "1|$(text_hex "$hotlist")"
}

# Enter in the dialog presses OK from an option button just chosen and from a text box just
# typed into: the edits are kept, never thrown away as by Cancel.
preferences_enter() {
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    local hotlist="$dir/more.adr"
    printf 'Opera Hotlist version 2.0\nOptions: encoding = utf8, version=3\n\n#URL\n\tID=1\n\tNAME=Free Software Foundation\n\tURL=https://www.fsf.org/\n' >"$hotlist"
    start_program || return 1

    open_preferences || return 1
    click_in_dialog $((45 + 90)) $((2520 + 450)) 1095 195 box   # "...by URL"
    press Return
    wait_for 10 no_preferences || { note "Enter on an option did not close the dialog"; return 1; }
    focus_main_window || return 1

    open_preferences || return 1
    click_in_dialog 5715 2070 600 195 box                       # Opera Alt's "Use" box
    click_in_dialog $((45 + 1260)) 2025 4290 285                # the Opera Alt location
    press ctrl+a
    type_text "$hotlist"
    press Return
    wait_for 10 no_preferences || { note "Enter in a text box did not close the dialog"; return 1; }
    focus_main_window || return 1

    enter_line fsf.org
    press minus
    expect_opened 1 https://www.fsf.org/ || return 1
    press Escape Escape
    expect_program_end || return 1
    expect_stored Function "4|01000000" || return 1
    expect_stored DoOperaEx "4|0D000000" || return 1
    expect_stored OperaAlt "1|$(text_hex "$hotlist")"
}

quit_and_reset() {
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    start_program || return 1
    enter_line '\dq'
    enter_line news
    # Enter on the first entry opens it, and the quit action ends the program, saving.
    press Return
    expect_opened 1 https://www.bbc.co.uk/news || return 1
    expect_program_end || return 1
    expect_stored Launch "4|06000000" || return 1

    start_program || return 1
    enter_line '\r'
    expect_program_end || return 1
    stored_count_is 0 || { note "values are left under the key"; return 1; }
    local keys
    keys=$(sqlite3 "$store" "SELECT count(*) FROM reg_keys WHERE root = $hkcu AND path = '$settings_key';")
    [ "$keys" = 0 ] || { note "the key is still in the store"; return 1; }
}

store_values() {
    sqlite3 "$store" "SELECT name || '|' || type || '|' || hex(data) FROM reg_values ORDER BY name;"
}

# A file size limit (ulimit -f) below the size of the store and of the log: the log's lines and
# the shut-down save fail as on a full disk, and the program goes on and ends as usual, instead
# of being ended by SIGXFSZ. The store keeps its values, with no journal left beside it.
file_size_limit() {
    local limit=4096 log="$dir/bin/wdldebug.log" before log_size
    start_program || return 1
    press Escape
    expect_program_end || return 1
    before=$(store_values)
    [ "$(stat -c %s "$store")" -gt "$limit" ] || { note "the store is no larger than the limit"; return 1; }
    # An earlier run's log, larger than the limit.
    yes '$ [01/01/26 - 00:00:00] Input : earlier' | head -n 1000 | sed 's/$/\r/' >"$log"
    log_size=$(stat -c %s "$log")

    program_limits=(prlimit --fsize="$limit")
    start_program || return 1
    enter_line '\enable_debug'
    # A setting changed, so that the save has something to write.
    enter_line '\su'
    enter_line news
    press Escape
    expect_program_end || return 1
    [ ! -e "$store-journal" ] || { note "a journal is left beside the store"; return 1; }
    local integrity
    integrity=$(sqlite3 "$store" 'PRAGMA integrity_check;')
    [ "$integrity" = ok ] || { note "the store is damaged: $integrity"; return 1; }
    [ "$(store_values)" = "$before" ] || { note "the store changed: $(store_values)"; return 1; }
    [ "$(stat -c %s "$log")" -eq "$log_size" ] || { note "the log changed: $(tail -n 3 "$log")"; return 1; }

    # Without the limit, the next start and its save work as ever.
    program_limits=()
    start_program || return 1
    enter_line '\su'
    press Escape
    expect_program_end || return 1
    expect_stored Sort "4|01000000"
}

installed_package() {
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        note "$build_dir is no build folder: no package to build"
        return 77
    fi
    local packages="$dir/packages" root="$dir/root"
    if ! (cd "$build_dir" && cpack -G DEB -B "$packages") >"$dir/cpack.log" 2>&1; then
        note "cpack failed:"
        tail -n 20 "$dir/cpack.log" | sed 's/^/      /'
        return 1
    fi
    local deb
    deb=$(find "$packages" -maxdepth 1 -name 'wendrel_*.deb' | head -n1)
    [ -n "$deb" ] || { note "cpack made no wendrel .deb"; return 1; }
    # What a distribution checks first: not one error or warning from lintian.
    local lintian_report
    if ! lintian_report=$(lintian --fail-on error,warning "$deb" 2>&1) ||
        grep -q '^[EW]: ' <<<"$lintian_report"; then
        note "lintian finds fault with the package:"
        sed 's/^/      /' <<<"$lintian_report"
        return 1
    fi

    local depends dependency
    depends=$(dpkg-deb -f "$deb" Depends)
    local wanted=(libqt6widgets6 libqt6svg6 libicu libsqlite3-0 libsimdjson xdg-utils)
    # The sanitizer builds keep the C library's allocator.
    if readelf -d "$program" | grep -q 'libjemalloc'; then
        wanted+=(libjemalloc)
    fi
    for dependency in "${wanted[@]}"; do
        [[ $depends == *"$dependency"* ]] || { note "Depends lacks $dependency: $depends"; return 1; }
    done
    local contents path
    contents=$(dpkg-deb -c "$deb")
    local metainfo=./usr/share/metainfo/io.github.wendrel.wendrel.metainfo.xml
    for path in ./usr/bin/wendrel ./usr/share/applications/io.github.wendrel.wendrel.desktop \
        ./usr/share/icons/hicolor/scalable/apps/io.github.wendrel.wendrel.svg ./usr/share/doc/wendrel/README.md \
        "$metainfo"; do
        grep -q " $path\$" <<<"$contents" || { note "the package lacks $path"; return 1; }
    done

    # Installed into a root of its own rather than onto this machine.
    dpkg -x "$deb" "$root" || return 1
    desktop_search_files_in "$root" || return 1
    desktop-file-validate "$root/usr/share/applications/io.github.wendrel.wendrel.desktop" ||
        { note "the desktop entry does not validate"; return 1; }
    # Every file names the icon by the application id, and the desktop starts the program on the
    # bus, which answers org.freedesktop.Application.
    local named
    for named in usr/share/applications/io.github.wendrel.wendrel.desktop \
        usr/share/krunner/dbusplugins/io.github.wendrel.wendrel.desktop; do
        grep -qx 'Icon=io.github.wendrel.wendrel' "$root/$named" ||
            { note "/$named names the icon $(sed -n 's/^Icon=//p' "$root/$named")"; return 1; }
    done
    grep -qx 'DBusActivatable=true' "$root/usr/share/applications/io.github.wendrel.wendrel.desktop" ||
        { note "the desktop entry is not D-Bus activatable"; return 1; }
    grep -q '<icon type="stock">io.github.wendrel.wendrel</icon>' "$root/$metainfo" ||
        { note "the AppStream description names no icon by the application id"; return 1; }
    local validation
    if ! validation=$(appstreamcli validate --no-net --pedantic "$root/$metainfo" 2>&1) ||
        [ "$(grep -c '^[EWIP]:' <<<"$validation")" -ne 0 ]; then
        note "the AppStream description does not validate cleanly:"
        sed 's/^/      /' <<<"$validation"
        return 1
    fi
    grep -q "<launchable type=\"desktop-id\">io.github.wendrel.wendrel.desktop</launchable>" "$root/$metainfo" ||
        { note "the AppStream description does not launch the desktop entry"; return 1; }
    grep -q '<screenshot type="default">' "$root/$metainfo" ||
        { note "the AppStream description has no screenshot"; return 1; }

    # --version and --help answer on the terminal, with no display to open a window on.
    local answer
    answer=$(timeout 10 env -i PATH=/usr/bin:/bin "$root/usr/bin/wendrel" --version 2>&1)
    [ "$answer" = "wendrel 4.2" ] || { note "--version answered \"$answer\""; return 1; }
    answer=$(timeout 10 env -i PATH=/usr/bin:/bin "$root/usr/bin/wendrel" --help 2>&1)
    [[ $answer == "Usage: wendrel"* ]] || { note "--help answered \"$answer\""; return 1; }
    local command
    command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/io.github.wendrel.wendrel.desktop")
    [ "$command" = wendrel ] || { note "the desktop entry runs \"$command\""; return 1; }
    start_program "$root/usr/bin/wendrel" || return 1
    press Escape
    expect_program_end
}

# Firefox's own environment in the scenario's home: the same home and configuration folder.
firefox_environment() {
    firefox_vars=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$dir/home" XDG_CONFIG_HOME="$dir/config"
        XDG_CACHE_HOME="$dir/home/.cache" MOZ_HEADLESS=1 MOZ_CRASHREPORTER_DISABLE=1 LANG=C.UTF-8)
}

# Whether Firefox has written its default bookmarks yet, seen through a copy of the store read
# with the sqlite3 shell (the shell could not open the original while Firefox holds it).
firefox_bookmarks_written() {
    rm -rf "$dir/store-copy"
    mkdir -p "$dir/store-copy"
    cp "$firefox_profile/places.sqlite" "$firefox_profile/places.sqlite-wal" "$dir/store-copy/" \
        2>/dev/null || return 1
    [ "$(sqlite3 "$dir/store-copy/places.sqlite" \
        "SELECT count(*) FROM moz_bookmarks WHERE type = 1 AND title = 'Get Help'" 2>/dev/null)" = 1 ]
}

firefox_written_or_ended() {
    firefox_bookmarks_written || ! kill -0 "$firefox_pid" 2>/dev/null
}

# Ends Firefox and every process it started: they share the process group it leads.
stop_firefox() {
    [ -n "${firefox_pid:-}" ] || return 0
    kill -TERM -- "-$firefox_pid" 2>/dev/null
    local deadline=$((SECONDS + 20))
    while kill -0 "$firefox_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
        sleep 0.1
    done
    kill -KILL -- "-$firefox_pid" 2>/dev/null
    wait "$firefox_pid" 2>/dev/null
    forget_process "$firefox_pid"
    firefox_pid=''
}

firefox_profile_checks() {
    # Firefox makes a profile and names it in its profiles.ini, as on a user's first start.
    firefox_environment
    env -i "${firefox_vars[@]}" timeout 60 firefox-esr --headless -CreateProfile default \
        >>"$dir/firefox.log" 2>&1
    local ini
    ini=$(find "$dir/home" "$dir/config" -name profiles.ini -print -quit)
    [ -n "$ini" ] || { note "firefox-esr wrote no profiles.ini"; return 1; }
    firefox_profile="$(dirname "$ini")/$(sed -n 's/^Path=//p' "$ini" | head -n 1)"
    # Then it runs on that profile, holding its store locked, until the scenario ends it; as
    # the leader of a process group of its own, so that what it starts ends with it.
    env -i "${firefox_vars[@]}" setsid firefox-esr --headless --no-remote \
        --profile "$firefox_profile" about:blank >>"$dir/firefox.log" 2>&1 &
    firefox_pid=$!
    started+=("$firefox_pid")
    wait_for 90 firefox_written_or_ended
    if ! kill -0 "$firefox_pid" 2>/dev/null; then
        note "firefox-esr could not start: $(tail -n 3 "$dir/firefox.log")"
        return 77
    fi
    firefox_bookmarks_written ||
        { note "Firefox wrote no default bookmarks in 90 seconds"; return 1; }

    # The first start, without settings, finds the store; the search shows its bookmarks.
    [ ! -e "$store" ] || { note "the store exists before the first start"; return 1; }
    start_program || return 1
    enter_line get
    # Both of Firefox's bookmarks whose names hold the fragment, in the list's order.
    press minus
    expect_opened 1 https://support.mozilla.org/products/firefox || return 1
    press Down minus
    expect_opened 2 https://www.mozilla.org/contribute/ || return 1
    press Home alt+Down
    wait_for 5 popup_shown || { note "no list of Firefox's bookmarks"; return 1; }
    screenshot firefox-list
    press Return
    wait_for 5 popup_closed || { note "the list did not close"; return 1; }
    # Enter opens the entry picked in the list.
    press Return
    expect_opened 3 https://support.mozilla.org/products/firefox || return 1
    kill -0 "$firefox_pid" 2>/dev/null || { note "Firefox ended while it was searched"; return 1; }
    [ ! -e "$firefox_profile/places.sqlite-shm" ] || { note "a -shm file appeared"; return 1; }

    press Escape
    expect_program_end || return 1
    local places_text=${firefox_profile//\//\\}\\places.sqlite
    expect_stored NetscapeMain "1|$(text_hex "$places_text")" || return 1
    expect_stored DoNetscape "4|0D000000"
}

firefox_profile() {
    command -v firefox-esr >/dev/null || { note "firefox-esr is not installed"; return 77; }
    firefox_pid=''
    firefox_profile_checks
    local status=$?
    stop_firefox
    return $status
}

# A Firefox profile made by firefox-esr and run once until it has written its store, then ended
# and given one bookmark more, written with the sqlite3 shell as Firefox would keep it.
firefox_profile_with() {  # profile name, bookmark title, address
    local name=$1 title=$2 address=$3 ini
    env -i "${firefox_vars[@]}" timeout 60 firefox-esr --headless -CreateProfile "$name" \
        >>"$dir/firefox.log" 2>&1
    ini=$(find "$dir/home" "$dir/config" -name profiles.ini -print -quit)
    [ -n "$ini" ] || { note "firefox-esr wrote no profiles.ini"; return 1; }
    firefox_profile="$(dirname "$ini")/$(awk -F= -v n="$name" '
        /^\[/ {named = 0} $1 == "Name" && $2 == n {named = 1} named && $1 == "Path" {print $2; exit}' "$ini")"
    [ -d "$firefox_profile" ] || { note "no folder for the profile $name"; return 1; }
    env -i "${firefox_vars[@]}" setsid firefox-esr --headless --no-remote \
        --profile "$firefox_profile" about:blank >>"$dir/firefox.log" 2>&1 &
    firefox_pid=$!
    started+=("$firefox_pid")
    wait_for 90 firefox_written_or_ended
    firefox_bookmarks_written || { note "Firefox wrote no store for $name in 90 seconds"; return 1; }
    stop_firefox
    sqlite3 "$firefox_profile/places.sqlite" "
        INSERT INTO moz_places (url, title, rev_host, guid, frecency)
            VALUES ('$address', '$title', 'elpmaxe.', substr('$name' || 'xxxxxxxxxxxx', 1, 12), 100);
        INSERT INTO moz_bookmarks (type, fk, parent, position, title, dateAdded, lastModified, guid)
            SELECT 1, (SELECT id FROM moz_places WHERE url = '$address'), r.id,
                (SELECT count(*) FROM moz_bookmarks c WHERE c.parent = r.id), '$title', 1, 1,
                substr('b' || '$name' || 'xxxxxxxxxxxx', 1, 12)
            FROM moz_bookmarks r WHERE r.guid = 'toolbar_____';" ||
        { note "the bookmark could not be written into $name's store"; return 1; }
}

# A Chromium profile as the browser leaves it: Local State naming it, its Bookmarks file.
chromium_profile_with() {  # folder name, profile name, bookmark title, address
    local data="$dir/config/chromium"
    mkdir -p "$data/$1"
    printf '{"profile":{"info_cache":{"%s":{"name":"%s"}}}}' "$1" "$2" >"$data/Local State"
    printf '{"checksum":"","roots":{"bookmark_bar":{"children":[{"date_added":"1","guid":"%s","id":"5","name":"%s","type":"url","url":"%s"}],"date_added":"1","guid":"%s","id":"1","name":"Bookmarks bar","type":"folder"},"other":{"children":[],"date_added":"1","guid":"%s","id":"2","name":"Other bookmarks","type":"folder"},"synced":{"children":[],"date_added":"1","guid":"%s","id":"3","name":"Mobile bookmarks","type":"folder"}},"version":1}\n' \
        00000000-0000-4000-8000-000000000005 "$3" "$4" 0bc5d13f-2cba-5d74-951f-3f233fe6c908 \
        82b081ec-3dd3-529c-8475-ab6c344590dd 4cf2e351-0e85-532b-bb37-df045d8f8d0f \
        >"$data/$1/Bookmarks"
}

# A browser program on desktop entries of the test home's own, named as the browser table names
# Firefox ESR's and Chromium's: it records its arguments, one a line, then an empty line.
fake_browsers() {
    local applications="$dir/home/.local/share/applications" entry
    mkdir -p "$applications" "$dir/no-data"
    {
        echo '#!/bin/sh'
        echo '# Records its arguments instead of opening a browser.'
        echo "for argument in \"\$@\"; do printf '%s\\n' \"\$argument\"; done >>'$dir/browser-arguments'"
    } >"$dir/fakebin/fake-browser"
    chmod +x "$dir/fakebin/fake-browser"
    for entry in firefox-esr chromium; do
        printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%u\n' "$entry" \
            "$dir/fakebin/fake-browser" >"$applications/$entry.desktop"
    done
    # Only the home's entries: none of this machine's browsers is started.
    program_env=(XDG_DATA_HOME="$dir/home/.local/share" XDG_DATA_DIRS="$dir/no-data")
}

browser_started_with() {  # the arguments, as the one line they make with spaces between
    [ "$(tr '\n' ' ' 2>/dev/null <"$dir/browser-arguments")" = "$1 " ]
}

every_profile_checks() {
    firefox_environment
    firefox_profile_with work 'Quokka one at work' https://work.quokka.example/ || return $?
    firefox_profile_with personal 'Quokka two at home' https://home.quokka.example/ || return $?
    chromium_profile_with 'Profile 1' Travel 'Quokka three travelling' https://travel.quokka.example/
    fake_browsers
    # The first start finds the three profiles; the list holds a bookmark of each, by name.
    [ ! -e "$store" ] || { note "the store exists before the first start"; return 1; }
    start_program || return 1
    enter_line quokka
    local addresses=(https://work.quokka.example/ https://travel.quokka.example/
        https://home.quokka.example/) i
    press minus
    expect_opened 1 "${addresses[0]}" || return 1
    for i in 1 2; do
        press Down minus
        expect_opened $((i + 1)) "${addresses[i]}" || return 1
    done
    press Down minus
    expect_opened 4 "${addresses[2]}" || return 1
    screenshot every-profile-list
    press Escape Escape
    expect_program_end || return 1
    [ ! -e "$dir/browser-arguments" ] || { note "a browser was started with OpenInSource off"; return 1; }

    # With OpenInSource on, Enter opens a bookmark in its own browser and profile.
    sqlite3 "$store" "INSERT INTO reg_values (root, path, name, type, data)
        VALUES ($hkcu, '$settings_key', 'OpenInSource', 4, X'$(dword_hex 13)');" || return 1
    start_program || return 1
    enter_line quokka
    press Return
    wait_for 10 browser_started_with "-P work ${addresses[0]}" ||
        { note "the browser was started with: $(tr '\n' ' ' 2>&1 <"$dir/browser-arguments")"; return 1; }
    : >"$dir/browser-arguments"
    enter_line quokka
    press Down Return
    wait_for 10 browser_started_with "--profile-directory=Profile 1 -- ${addresses[1]}" ||
        { note "the browser was started with: $(tr '\n' ' ' 2>&1 <"$dir/browser-arguments")"; return 1; }
    opened_count_is 4 || { note "xdg-open was asked as well: $(tr '\n' ' ' <"$opened")"; return 1; }
    press Escape
    expect_program_end
}

every_profile() {
    command -v firefox-esr >/dev/null || { note "firefox-esr is not installed"; return 77; }
    firefox_pid=''
    every_profile_checks
    local status=$?
    stop_firefox
    return $status
}

# Escape in the dropped-down list closes the drop-down and nothing else: the list stays for
# "-"; the next Escape, with the drop-down closed, leaves the list for the search bar.
escape_in_drop_down() {
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    start_program || return 1
    enter_line news
    press alt+Down
    wait_for 5 popup_shown || { note "the list did not drop down"; return 1; }
    press Escape
    wait_for 5 popup_closed || { note "Escape did not close the drop-down"; return 1; }
    press minus
    expect_opened 1 https://www.bbc.co.uk/news || return 1
    press Escape
    enter_line wiki
    press minus
    expect_opened 2 https://en.wikipedia.org/ || return 1
    program_running || { note "the program ended"; return 1; }
    press Escape Escape
    expect_program_end
}

# The window has no default button: Enter presses the button that has the focus.
enter_on_button() {
    start_program || return 1
    press Tab Return
    dialog=''
    wait_for 10 find_preferences || { note "Enter on the Pref button opened no dialog"; return 1; }
    press Escape
    wait_for 10 no_preferences || { note "Escape did not close the dialog"; return 1; }
    focus_main_window || return 1
    press Escape
    expect_program_end
}

# "INSIDE BOTTOM BAR_END" in the window's pixels, read from a picture of its inside, in the
# column a quarter of its width in: the inside's height, the row below the bar's lowest drawn
# line, and the row below the search bar's white. The bottom right corner, which the frame
# leaves free, shows the window's background.
bar_rows() {
    local shot="$dir/inside.png" w h background
    read -r _ _ w h _ <<<"$(window_geometry "$win")"
    import -window "$win" "$shot" 2>/dev/null || return 1
    background=$(convert "$shot" -crop "1x1+$((w - 1))+$((h - 1))" +repage txt:- 2>/dev/null |
        awk 'NR == 2 {print $3}')
    convert "$shot" -crop "1x${h}+$((w / 4))+0" +repage txt:- 2>/dev/null |
        awk -v background="$background" -v h="$h" '
            NR > 1 && $3 != background {bottom = NR - 1}
            NR > 1 && $3 == "#FFFFFF" {white = NR - 1}
            END {print h, bottom + 0, white + 0}'
}

# True when the window's inside ends at the bar's bottom, within one of Qt's pixels (SCALE of
# the screen's), and the search bar's lower edge is inside the bar.
bar_fills_window() {
    local h bottom white
    read -r h bottom white <<<"$(bar_rows)"
    [ "${white:-0}" -gt 0 ] && [ "$white" -lt $((bottom - 1)) ] &&
        awk -v band=$((h - bottom)) -v scale="$1" 'BEGIN {exit !(band >= 0 && band <= scale)}'
}

# Scaled by Qt, the window manager's frame keeps its pixels: the window's inside is as high as
# at 1x in Qt's pixels, with no empty band under the search bar.
scaled_bar() {
    local setting scale
    for setting in QT_SCALE_FACTOR=1 QT_SCALE_FACTOR=1.5 QT_SCALE_FACTOR=2 QT_FONT_DPI=144 \
        QT_FONT_DPI=192; do
        case $setting in
            QT_FONT_DPI=*) scale=$(awk -v dpi="${setting#*=}" 'BEGIN {print dpi / 96}') ;;
            *) scale=${setting#*=} ;;
        esac
        # A first run each time: a place stored at another scale may lie off the screen.
        rm -f "$store" "$store-journal" "$store-wal" "$store-shm"
        program_env=("$setting")
        start_program || return 1
        if ! wait_for 10 bar_fills_window "$scale"; then
            note "with $setting the inside's height, the bar's bottom and the search bar's end" \
                "are $(bar_rows)"
            cp "$dir/inside.png" "$output/scaled-bar-$setting.png" 2>/dev/null
            return 1
        fi
        screenshot "search-bar-$setting"
        press Escape
        expect_program_end || return 1
    done
}

# A point on the main window's title bar: "X Y".
title_bar_point() {
    local x y w h s left right top bottom
    read -r x y w h s <<<"$(window_geometry "$win")"
    read -r left right top bottom <<<"$(frame_extents "$win")"
    echo "$((x + w / 3)) $((y - top / 2))"
}

# Drags the main window by its title bar, as a user does, by the pixels given.
drag_title_bar() {
    local dx=$1 dy=$2 px py
    read -r px py <<<"$(title_bar_point)"
    xdotool mousemove --sync "$px" "$py" mousedown 1
    xdotool mousemove --sync $((px + dx / 2)) $((py + dy / 2))
    xdotool mousemove --sync $((px + dx)) $((py + dy)) mouseup 1
}

# Restored from the tray and dragged at once, the window stays where the user put it.
move_after_restore() {
    start_program || return 1
    xdotool windowmove "$win" 150 220
    wait_for 5 client_place_is_near 150 220 || { note "the window did not move: $(client_place)"; return 1; }
    local before
    before=$(client_place)
    enter_line '\mt'
    xdotool windowminimize "$win"
    wait_for 10 is_hidden "$win" || { note "the minimized window is still on the screen"; return 1; }
    wait_for 10 tray_icon >/dev/null || { note "no icon docked in the notification area"; return 1; }
    local icon x y w h s
    icon=$(tray_icon)
    read -r x y w h s <<<"$(window_geometry "$icon")"
    xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))
    double_click_restores_at "$before" || return 1
    drag_title_bar 120 90
    local moved
    read -r x y w <<<"$before"
    moved="$((x + 120)) $((y + 90)) $w"
    wait_for 5 client_place_is "$moved" || { note "the drag left the window at $(client_place)"; return 1; }
    stays_false 3 client_place_is "$before" || { note "the window went back to $before"; return 1; }
    client_place_is "$moved" || { note "the window is at $(client_place), not $moved"; return 1; }
    local place
    place=$(outer_place)
    focus_main_window || return 1
    press Escape
    expect_program_end || return 1
    read -r x y w <<<"$place"
    expect_stored Left "4|$(dword_hex $((x * twips_per_pixel)))" || return 1
    expect_stored Top "4|$(dword_hex $((y * twips_per_pixel)))"
}

is_maximized() {
    xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_HORZ
}

# The window manager's maximize, by a double-click on the title bar: the save stores the place
# and width the window had before it.
maximize_not_stored() {
    start_program || return 1
    xdotool windowmove "$win" 150 220
    wait_for 5 client_place_is_near 150 220 || { note "the window did not move: $(client_place)"; return 1; }
    local place px py
    place=$(outer_place)
    read -r px py <<<"$(title_bar_point)"
    xdotool mousemove --sync "$px" "$py" click --repeat 2 --delay 80 1
    if ! wait_for 5 is_maximized; then
        note "the window manager offers no maximize here"
        return 77
    fi
    local x y w
    read -r x y w <<<"$(outer_place)"
    [ "$w" -gt 900 ] || { note "the maximized window is $w pixels wide"; return 1; }
    focus_main_window || return 1
    press Escape
    expect_program_end || return 1
    read -r x y w <<<"$place"
    expect_stored Left "4|$(dword_hex $((x * twips_per_pixel)))" || return 1
    expect_stored Top "4|$(dword_hex $((y * twips_per_pixel)))" || return 1
    expect_stored Width "4|$(dword_hex $((w * twips_per_pixel)))"
}

# The window's state as its WM_STATE names it: Normal, Iconic or Withdrawn (none).
wm_state() {
    local state
    state=$(xprop -id "$win" WM_STATE 2>/dev/null | sed -n 's/.*window state: *//p')
    echo "${state:-Withdrawn}"
}

is_iconic() {
    [ "$(wm_state)" = Iconic ]
}

# The notification area ends while the window is hidden behind its icon: the window comes back
# minimized on the taskbar, from where it is restored. A notification area started again takes
# the window at its next minimize.
tray_goes_away() {
    start_program || return 1
    enter_line '\mt'
    xdotool windowminimize "$win"
    wait_for 10 is_hidden "$win" || { note "the minimized window is still on the screen"; return 1; }
    wait_for 10 tray_icon >/dev/null || { note "no icon docked in the notification area"; return 1; }
    stop_tray
    local status=0
    tray_goes_away_checks || status=$?
    # The desktop keeps its notification area for the scenarios after this one.
    [ -n "$tray_pid" ] || start_tray || { note "trayer did not start again"; status=1; }
    return $status
}

tray_goes_away_checks() {
    wait_for 10 is_iconic || { note "without a tray the window is $(wm_state)"; return 1; }
    xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$win")" ||
        { note "the window is not on the taskbar's list"; return 1; }
    timeout 10 xdotool windowactivate --sync "$win" >/dev/null 2>&1
    wait_for 10 is_viewable "$win" || { note "the window could not be restored"; return 1; }
    wait_for 5 outer_height_is $((825 / twips_per_pixel)) ||
        { note "the restored window is $(outer_height) pixels high"; return 1; }

    start_tray || { note "trayer did not start again"; return 1; }
    focus_main_window || return 1
    xdotool windowminimize "$win"
    wait_for 10 is_hidden "$win" || { note "the minimized window is still on the screen"; return 1; }
    wait_for 10 tray_icon >/dev/null || { note "no icon in the new notification area"; return 1; }
    is_iconic && { note "the window stayed on the taskbar beside the tray icon"; return 1; }
    local icon x y w h s
    icon=$(tray_icon)
    read -r x y w h s <<<"$(window_geometry "$icon")"
    xdotool mousemove --sync $((x + w / 2)) $((y + h / 2))
    xdotool click --repeat 2 --delay 120 1
    wait_for 10 is_viewable "$win" || { note "a double-click did not bring the window back"; return 1; }
    focus_main_window || return 1
    press Escape
    expect_program_end
}

# Runs the scenario's program with the arguments given, without a display unless DISPLAY is
# named among them; its status in run_status, what it wrote in run_output.
run_without_window() {
    run_output=$(timeout 20 env -i PATH="$dir/fakebin:/usr/bin:/bin" HOME="$dir/home" \
        XDG_CONFIG_HOME="$dir/config" LANG=C.UTF-8 "$@" 2>&1)
    run_status=$?
}

# An unknown option is refused, and so is a start without a display: one line each, with its
# status, and the store untouched.
command_line_refusals() {
    run_without_window "$exe" --bogus
    [ "$run_status" -eq 2 ] || { note "--bogus ended with status $run_status"; return 1; }
    [ "$run_output" = 'wendrel: unknown option "--bogus" (see wendrel --help)' ] ||
        { note "--bogus answered: $run_output"; return 1; }
    # What follows an answered option is refused as well, and --autostart=VALUE is --autostart.
    local arguments
    for arguments in '--version --bogus' '--help extra'; do
        # shellcheck disable=SC2086
        run_without_window "$exe" $arguments
        [ "$run_status" -eq 2 ] || { note "$arguments ended with status $run_status"; return 1; }
    done
    run_without_window "$exe" --autostart=maybe
    [ "$run_status" -eq 2 ] && [ "$run_output" = 'wendrel: --autostart takes on or off' ] ||
        { note "--autostart=maybe answered ($run_status): $run_output"; return 1; }
    local display expected
    for display in '' ':9999'; do
        expected='wendrel: no display to show the window on (is DISPLAY set?)'
        [ -z "$display" ] || expected="wendrel: cannot open the display \"$display\" to show the window on"
        run_without_window ${display:+DISPLAY=$display} "$exe"
        [ "$run_status" -eq 1 ] || { note "display \"$display\": status $run_status"; return 1; }
        [ "$run_output" = "$expected" ] ||
            { note "display \"$display\" answered: $run_output"; return 1; }
    done
    [ ! -e "$store" ] || { note "a refused start wrote the store"; return 1; }
    # With a display it starts as ever.
    start_program "$exe" || return 1
    press Escape
    expect_program_end
}

# A Firefox store whose writer crashed in the middle of its transaction: the journal it left is
# hot, and a search waits for the store up to its bound before passing it over.
crashed_writer_store() {
    local file=$1 fifo="$dir/writer-input" writer
    sqlite3 "$file" "PRAGMA journal_mode = PERSIST;
        CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, title TEXT);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
        INSERT INTO moz_bookmarks (title) SELECT printf('%0200d', i) FROM n;" >/dev/null ||
        return 1
    mkfifo "$fifo"
    sqlite3 "$file" <"$fifo" >/dev/null 2>&1 &
    writer=$!
    started+=("$writer")
    exec 7>"$fifo"
    # A cache of two pages spills the transaction into the database file before any commit.
    echo "PRAGMA journal_mode = PERSIST; PRAGMA cache_size = 2; BEGIN;
        UPDATE moz_bookmarks SET title = title || 'x';" >&7
    wait_for 20 journal_is_hot "$file-journal" || { exec 7>&-; note "the journal never became hot"; return 1; }
    kill -KILL "$writer"
    wait "$writer" 2>/dev/null
    forget_process "$writer"
    exec 7>&-
}

journal_is_hot() {
    [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = d9d505f920a163d7 ]
}

window_ping="$build_dir/tests/e2e/wendrel-window-ping"

busy_store() {
    [ -x "$window_ping" ] || { note "no $window_ping: build the tests first"; return 1; }
    "$repo/scripts/demo_store.sh" "$dir" || return 1
    local places="$dir/home/busy/places.sqlite"
    mkdir -p "$dir/home/busy"
    crashed_writer_store "$places" || return 1
    # A first run writes the settings that discovery found; the next start searches the store.
    start_program || return 1
    press Escape
    expect_program_end || return 1
    sqlite3 "$store" "UPDATE reg_values SET data = CAST('${places//\//\\}' AS BLOB) || X'00'
        WHERE path = '$settings_key' AND name = 'NetscapeMain';
        UPDATE reg_values SET data = X'0D000000' WHERE path = '$settings_key' AND name = 'DoNetscape';" ||
        return 1
    start_program || return 1
    type_text '\enable_debug'
    press Return
    type_text news
    # The window is pinged every 10 ms from the Enter on, while the search waits for the store;
    # the search's lines reach the log once it has ended.
    local pinged="$dir/pinged" pings longest
    press Return
    "$window_ping" "$win" 2.5 >"$pinged" 2>&1 || { note "the probe failed: $(cat "$pinged")"; return 1; }
    read -r _ pings _ longest <"$pinged"
    note "$pings pings, the longest answered after $longest ms"
    wait_for 10 grep -q "busy: no consistent view in time" "$dir/bin/wdldebug.log" ||
        { note "the search did not pass the busy store over"; return 1; }
    [ "$pings" -ge 50 ] || { note "only $pings pings answered"; return 1; }
    awk -v l="$longest" 'BEGIN { exit !(l <= 50) }' ||
        { note "the window did not answer for $longest ms"; return 1; }
    press Escape Escape
    expect_program_end
}
