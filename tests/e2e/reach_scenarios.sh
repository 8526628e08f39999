# The end-to-end scenarios of reaching the running program: a second start, the global key and
# the start at login. Sourced by run.sh after scenarios.sh, whose helpers they use.

# A session bus of the scenario's own, which the program started next uses.
start_session_bus() {
    local address_file="$dir/bus-address"
    : >"$address_file"
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$address_file" \
        >"$dir/bus.log" 2>&1 &
    bus_pid=$!
    started+=("$bus_pid")
    wait_for 10 test -s "$address_file" || { note "the session bus did not start"; return 1; }
    bus_address=$(head -n1 "$address_file")
}

# Runs a second copy in the scenario's session to its end and checks that it ended at once with
# status 0.
second_copy_hands_over() {
    local status
    session_command
    "${session[@]}" timeout 10 "$exe" >>"$dir/second.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || { note "the second start ended with status $status"; return 1; }
}

# What a second start must leave alone: the store and the debug log, byte for byte.
files_digest() {
    cat "$store" "$dir/bin/wdldebug.log" 2>/dev/null | sha256sum
}

# The window is on the screen and active, and keys typed now reach the search bar: the log
# holds the line typed.
forward_with_keys_in_search_bar() {
    local typed=$1
    wait_for 10 is_viewable "$win" || { note "the window did not come back"; return 1; }
    wait_for 10 is_active "$win" || { note "the window did not take the focus"; return 1; }
    enter_line "$typed"
    wait_for 5 grep -q "Input : $typed" "$dir/bin/wdldebug.log" ||
        { note "the keys typed did not reach the search bar"; return 1; }
}

# The window of the other program a scenario starts, xmessage, which names no process id.
other_window() {
    xdotool search --onlyvisible --class '^xmessage$' 2>/dev/null | head -n1 | grep .
}

second_start() {
    start_session_bus || return 1
    start_program || return 1
    local before digest
    before=$(client_place)
    enter_line '\enable_debug'
    enter_line '\mt'
    xdotool windowminimize "$win"
    wait_for 10 is_hidden "$win" || { note "the minimized window is still on the screen"; return 1; }
    wait_for 10 tray_icon >/dev/null || { note "no icon docked in the notification area"; return 1; }

    # From the tray: back at its place, the icon gone, the second copy ended, nothing written.
    digest=$(files_digest)
    second_copy_hands_over || return 1
    [ "$(files_digest)" = "$digest" ] ||
        { note "the second start changed the store or the log"; return 1; }
    wait_for 10 is_viewable "$win" || { note "the window did not come back"; return 1; }
    wait_for 5 client_place_is "$before" ||
        { note "the window came back at $(client_place), it was at $before"; return 1; }
    wait_for 5 tray_icon_gone || { note "the tray icon stayed after the restore"; return 1; }
    forward_with_keys_in_search_bar from-tray || return 1

    # From the taskbar.
    enter_line '\mn'
    xdotool windowminimize "$win"
    wait_for 10 is_hidden "$win" || { note "the window did not minimize"; return 1; }
    second_copy_hands_over || return 1
    forward_with_keys_in_search_bar from-taskbar || return 1

    # From behind another window that has the focus.
    local other
    session_command
    "${session[@]}" xmessage -geometry +0+0 "another program" >/dev/null 2>&1 &
    other=$!
    started+=("$other")
    local other_win
    wait_for 10 other_window >/dev/null || { note "the other window did not appear"; return 1; }
    other_win=$(other_window)
    timeout 10 xdotool windowactivate --sync "$other_win" >/dev/null 2>&1
    wait_for 10 is_active "$other_win" || { note "the other window did not take the focus"; return 1; }
    second_copy_hands_over || return 1
    forward_with_keys_in_search_bar from-behind || return 1
    stop_process "$other"
    forget_process "$other"

    # Every second copy ended at once: only the first one's window exists.
    [ "$(xdotool search --all --onlyvisible --name "^${caption//./\\.}\$" 2>/dev/null | wc -l)" -eq 1 ] ||
        { note "more than one window of the program"; return 1; }
    focus_main_window || return 1
    press Escape
    expect_program_end
}

# Starts two copies at the same moment; exactly one stays, with its window, and the other ends
# with status 0. The one that stays becomes the scenario's program.
two_starts_leave_one() {
    local first second status
    session_command
    "${session[@]}" "$exe" >>"$dir/program.log" 2>&1 &
    first=$!
    "${session[@]}" "$exe" >>"$dir/program.log" 2>&1 &
    second=$!
    started+=("$first" "$second")
    wait_for 15 eval '! kill -0 "$first" 2>/dev/null || ! kill -0 "$second" 2>/dev/null' ||
        { note "both copies still run"; return 1; }
    if kill -0 "$first" 2>/dev/null; then
        app_pid=$first
        wait "$second"
        status=$?
        forget_process "$second"
    else
        app_pid=$second
        wait "$first"
        status=$?
        forget_process "$first"
    fi
    [ "$status" -eq 0 ] || { note "the copy that ended has status $status"; return 1; }
    wait_for 20 find_main_window || { note "the copy that stayed shows no window"; return 1; }
    stays_false 2 not_running || { note "the copy that stayed ended"; return 1; }
}

# Two starts at once leave one copy; once it is killed, the next start runs and a second start
# hands over to it.
one_copy_through() {
    two_starts_leave_one || return 1
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null
    forget_process "$app_pid"
    start_program || { note "after a kill the next start did not run"; return 1; }
    second_copy_hands_over || return 1
    stays_false 1 not_running || { note "the running copy ended"; return 1; }
    press Escape
    expect_program_end
}

one_copy() {
    # Without a session bus, through the lock and socket in the runtime folder.
    one_copy_through || return 1
    # With a session bus, through the application id.
    start_session_bus || return 1
    one_copy_through || return 1
    # A runtime folder that other users may enter is not used: each start then runs on its
    # own, and nothing is left there.
    stop_process "$bus_pid"
    forget_process "$bus_pid"
    bus_pid='' bus_address=''
    rm -f "$dir/runtime"/*
    chmod 755 "$dir/runtime"
    start_program || return 1
    local first=$app_pid
    start_program || { note "a second start with a shared runtime folder did not run"; return 1; }
    [ -z "$(ls -A "$dir/runtime")" ] || { note "the shared runtime folder holds $(ls -A "$dir/runtime")"; return 1; }
    stop_process "$first"
    forget_process "$first"
}

# --- The global key.

key_holder="$build_dir/tests/e2e/wendrel-key-holder"

stored_key_is() {
    [ "$(stored GlobalKey)" = "1|$(text_hex "$1")" ]
}

# Presses the key and checks that the window comes forward with the keys in the search bar.
key_brings_forward() {
    press "$1"
    forward_with_keys_in_search_bar "$2"
}

# Presses the key and checks that the window leaves the screen.
key_sends_away() {
    press "$1"
    wait_for 10 is_hidden "$win" || { note "$1 did not send the window away"; return 1; }
}

# Starts the other program's window and gives it the focus: the program's window is behind.
focus_other_window() {
    session_command
    "${session[@]}" xmessage -geometry +0+0 "another program" >/dev/null 2>&1 &
    other_pid=$!
    started+=("$other_pid")
    wait_for 10 other_window >/dev/null || { note "the other window did not appear"; return 1; }
    timeout 10 xdotool windowactivate --sync "$(other_window)" >/dev/null 2>&1
    wait_for 10 is_active "$(other_window)" || { note "the other window did not take the focus"; return 1; }
}

end_other_window() {
    stop_process "$other_pid"
    forget_process "$other_pid"
}

global_key() {
    start_program || return 1
    enter_line '\enable_debug'
    # Shown and active, the key sends the window away as a minimize does; again, it comes back.
    key_sends_away ctrl+alt+b || return 1
    key_brings_forward ctrl+alt+b from-taskbar || return 1
    # With the tray setting, away into the tray and back from it.
    enter_line '\mt'
    key_sends_away ctrl+alt+b || return 1
    wait_for 10 tray_icon >/dev/null || { note "no icon docked in the notification area"; return 1; }
    key_brings_forward ctrl+alt+b from-tray || return 1
    wait_for 5 tray_icon_gone || { note "the tray icon stayed after the key"; return 1; }
    # From behind another window, with Num Lock and Caps Lock on.
    focus_other_window || return 1
    press Num_Lock Caps_Lock
    press ctrl+alt+b
    local came
    wait_for 10 is_active "$win"
    came=$?
    # Back off before anything is typed, whatever came of the press.
    press Num_Lock Caps_Lock
    [ "$came" -eq 0 ] || { note "the key with Num Lock and Caps Lock on did not bring the window"; return 1; }
    forward_with_keys_in_search_bar from-behind-locked || return 1

    # \key sets the key at once: the old one no longer reaches the program.
    enter_line '\key Ctrl+Alt+Space'
    timeout 10 xdotool windowactivate --sync "$(other_window)" >/dev/null 2>&1
    wait_for 10 is_active "$(other_window)" || { note "the other window did not take the focus"; return 1; }
    press ctrl+alt+b
    stays_false 2 is_active "$win" || { note "the old key still brings the window"; return 1; }
    key_brings_forward ctrl+alt+space new-key || return 1
    end_other_window
    press Escape
    expect_program_end || return 1
    stored_key_is ctrl+alt+space || { note "stored GlobalKey is $(stored GlobalKey)"; return 1; }

    # Read at the next start; \key alone turns it off, and that is stored too.
    start_program || return 1
    enter_line '\enable_debug'
    key_sends_away ctrl+alt+space || return 1
    key_brings_forward ctrl+alt+space next-start || return 1
    enter_line '\key'
    press ctrl+alt+space
    stays_false 2 is_hidden "$win" || { note "the key turned off still sends the window away"; return 1; }
    press Escape
    expect_program_end || return 1
    stored_key_is '' || { note "stored GlobalKey is $(stored GlobalKey)"; return 1; }

    # A run that never changes the key stores none: the default holds.
    sqlite3 "$store" "DELETE FROM reg_values WHERE name = 'GlobalKey';"
    start_program || return 1
    press Escape
    expect_program_end || return 1
    [ -z "$(stored GlobalKey)" ] || { note "a run that kept the default stored $(stored GlobalKey)"; return 1; }
}

key_problem_line() {
    grep -c "^wendrel: Global key not held: $1\$" "$dir/program.log"
}

key_taken() {
    [ -x "$key_holder" ] || { note "no $key_holder: build the tests first"; return 1; }
    # Another program holds Ctrl+Alt+B (keysym b, Control 4 and Mod1 8) before the start.
    local holder held="$dir/holder.out"
    "$key_holder" 0x62 12 >"$held" 2>&1 &
    holder=$!
    started+=("$holder")
    wait_for 10 grep -qx held "$held" || { note "the other program did not hold the key: $(cat "$held")"; return 1; }
    start_program || return 1
    wait_for 5 test "$(key_problem_line 'ctrl+alt+b is held by another program')" -eq 1 ||
        { note "no line for the key held by another program: $(cat "$dir/program.log")"; return 1; }
    # The program runs on without it; asked for again, and for a text that names no key, it
    # tells so on standard error and in the log.
    enter_line '\enable_debug'
    enter_line '\key ctrl+alt+b'
    enter_line '\key ctrl+nokey'
    local log="$dir/bin/wdldebug.log"
    wait_for 5 test "$(key_problem_line 'ctrl+alt+b is held by another program')" -eq 2 ||
        { note "no second line for the key held"; return 1; }
    wait_for 5 test "$(key_problem_line 'ctrl+nokey names no key')" -eq 1 ||
        { note "no line for the text that names no key"; return 1; }
    grep -q '^! .*Global key not held: ctrl+alt+b is held by another program' "$log" &&
        grep -q '^! .*Global key not held: ctrl+nokey names no key' "$log" ||
        { note "the debug log lacks the key's lines"; return 1; }
    program_running || { note "the program ended"; return 1; }
    # Once the other program lets the key go, the next \key holds it.
    stop_process "$holder"
    forget_process "$holder"
    enter_line '\key ctrl+alt+b'
    key_sends_away ctrl+alt+b || return 1
    key_brings_forward ctrl+alt+b after-release || return 1
    press Escape
    expect_program_end
}

# --- The start at login.

autostart_entry() {
    echo "$dir/config/autostart/io.github.wendrel.wendrel.desktop"
}

# Starts the program as the autostart entry says, with its window out of sight, and finds it.
start_as_at_login() {
    local command
    command=$(sed -n 's/^Exec=//p' "$(autostart_entry)")
    [ "$command" = "\"$exe\" --at-login" ] || { note "the entry runs $command"; return 1; }
    session_command
    "${session[@]}" "$exe" --at-login >>"$dir/program.log" 2>&1 &
    app_pid=$!
    started+=("$app_pid")
    wait_for 20 eval 'win=$(xdotool search --all --pid "$app_pid" --name "^${caption//./\\.}\$" 2>/dev/null | head -n1); [ -n "$win" ]' ||
        { note "the program started at login has no window"; return 1; }
}

autostart() {
    local status
    session_command
    "${session[@]}" "$exe" --autostart maybe >>"$dir/program.log" 2>&1
    status=$?
    [ "$status" -eq 2 ] || { note "--autostart maybe ended with status $status"; return 1; }
    grep -qx 'wendrel: --autostart takes on or off' "$dir/program.log" ||
        { note "no line for --autostart maybe"; return 1; }
    "${session[@]}" "$exe" --autostart on || { note "--autostart on failed"; return 1; }
    [ -f "$(autostart_entry)" ] || { note "no autostart entry"; return 1; }
    desktop-file-validate "$(autostart_entry)" || { note "the autostart entry does not validate"; return 1; }
    [ ! -e "$store" ] || { note "--autostart touched the store"; return 1; }

    # A first start at login, without the tray setting: minimized, until the key brings it.
    start_as_at_login || return 1
    stays_false 2 is_viewable "$win" || { note "the window started at login is on the screen"; return 1; }
    xprop -id "$win" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_HIDDEN ||
        { note "the window started at login is not minimized: $(xprop -id "$win" _NET_WM_STATE)"; return 1; }
    enter_debug_after ctrl+alt+b || return 1
    enter_line '\mt'
    press Escape
    expect_program_end || return 1

    # With the tray setting: behind its tray icon, until the key brings it.
    start_as_at_login || return 1
    wait_for 10 tray_icon >/dev/null || { note "no icon docked in the notification area"; return 1; }
    stays_false 1 is_viewable "$win" || { note "the window started at login is on the screen"; return 1; }
    enter_debug_after ctrl+alt+b || return 1
    wait_for 5 tray_icon_gone || { note "the tray icon stayed"; return 1; }
    press Escape
    expect_program_end || return 1

    "${session[@]}" "$exe" --autostart off || { note "--autostart off failed"; return 1; }
    [ ! -e "$(autostart_entry)" ] || { note "--autostart off left the entry"; return 1; }
    "${session[@]}" "$exe" --autostart off || { note "--autostart off without an entry failed"; return 1; }
}

# The key brings the window, and keys typed then reach the search bar.
enter_debug_after() {
    press "$1"
    wait_for 10 is_viewable "$win" || { note "$1 did not bring the window"; return 1; }
    wait_for 10 is_active "$win" || { note "the window did not take the focus"; return 1; }
    enter_line '\enable_debug'
    forward_with_keys_in_search_bar "after-$1"
}
