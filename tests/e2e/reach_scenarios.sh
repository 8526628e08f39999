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
