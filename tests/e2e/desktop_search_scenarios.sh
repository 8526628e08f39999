# The end-to-end scenarios of the desktop's own search: GNOME Shell's search provider and
# KRunner's runner, called with gdbus on a session bus of the scenario's own that starts the
# program from its service file, as the desktop's bus does. Sourced by run.sh after
# scenarios.sh and reach_scenarios.sh, whose helpers they use.

provider_path=/io/github/wendrel/wendrel/SearchProvider
provider=org.gnome.Shell.SearchProvider2

# A session bus that knows the program's service file, with its Exec turned to the scenario's
# copy. Its address is fixed before it starts, so that the programs it starts have it too.
start_activating_bus() {
    mkdir -p "$dir/services"
    sed "s|@WENDREL_INSTALLED_PROGRAM@|$exe|" "$repo/packaging/io.github.wendrel.wendrel.service.in" \
        >"$dir/services/io.github.wendrel.wendrel.service"
    cat >"$dir/bus.conf" <<EOF
<busconfig>
  <type>session</type>
  <listen>unix:path=$dir/bus</listen>
  <servicedir>$dir/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
    bus_address="unix:path=$dir/bus"
    session_command
    "${session[@]}" dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile \
        >"$dir/bus.log" 2>&1 &
    bus_pid=$!
    started+=("$bus_pid")
    wait_for 10 test -S "$dir/bus" || { note "the session bus did not start"; return 1; }
}

# One call as the desktop makes it; prints gdbus's answer.
desktop_call() {
    local path=$1 method=$2
    shift 2
    session_command
    "${session[@]}" timeout 30 gdbus call --session --dest io.github.wendrel.wendrel \
        --object-path "$path" --method "$method" "$@"
}

# The copy that holds the program's name on the bus, which the bus started: not a child of this
# script, so it is watched by its id alone.
bus_started_copy() {
    session_command
    "${session[@]}" gdbus call --session --dest org.freedesktop.DBus \
        --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.GetConnectionUnixProcessID io.github.wendrel.wendrel \
        2>/dev/null | sed -n 's/^(uint32 \([0-9]*\),)$/\1/p'
}

adopt_bus_started_copy() {
    app_pid=$(bus_started_copy)
    [ -n "$app_pid" ] || { note "no copy holds the program's name"; return 1; }
    started+=("$app_pid")
}

# The quoted ids in a result set, one a line.
ids_in() {
    grep -o "'[0-9]*:[0-9]*'" | tr -d "'"
}

desktop_search() {
    bash "$repo/scripts/demo_store.sh" "$dir" >/dev/null || return 1
    start_activating_bus || return 1

    # The first question starts a copy, which shows no window and answers in the list's order.
    local answer ids
    answer=$(desktop_call $provider_path $provider.GetInitialResultSet "['news']") ||
        { note "GetInitialResultSet failed: $answer"; return 1; }
    mapfile -t ids < <(ids_in <<<"$answer")
    # Every term is matched in the name or the folder: the four named news and the forecast
    # in the Favorites folder News.
    [ "${#ids[@]}" -eq 5 ] || { note "GetInitialResultSet answered $answer"; return 1; }
    adopt_bus_started_copy || return 1
    stays_false 3 find_main_window || { note "the copy the bus started shows a window"; return 1; }
    local quoted
    quoted=$(printf "'%s', " "${ids[@]}")
    answer=$(desktop_call $provider_path $provider.GetResultMetas "[${quoted%, }]")
    local names
    names=$(grep -o "'name': <'[^']*'>" <<<"$answer" | sed "s/'name': <'\(.*\)'>/\1/" | paste -sd '|')
    [ "$names" = "BBC News|Debian News|Hacker News|LWN.net Linux news|Weather Forecast" ] ||
        { note "the metas name $names: $answer"; return 1; }

    # Opened through xdg-open as Enter opens it, and still no window.
    desktop_call $provider_path $provider.ActivateResult "${ids[2]}" "['news']" "uint32 0" >/dev/null
    expect_opened 1 "https://news.ycombinator.com/" || return 1
    answer=$(desktop_call /runner org.kde.krunner1.Match "lwn")
    local match
    match=$(ids_in <<<"$answer" | head -n1)
    [ -n "$match" ] || { note "Match answered $answer"; return 1; }
    desktop_call /runner org.kde.krunner1.Run "$match" "" >/dev/null
    expect_opened 2 "https://lwn.net/" || return 1
    stays_false 1 find_main_window || { note "opening a result showed the window"; return 1; }

    # Without calls, the copy ends by itself after a minute.
    wait_for 80 not_running || { note "the copy the bus started did not end"; return 1; }
    forget_process "$app_pid"

    # LaunchSearch starts the next copy and shows its window with the terms searched.
    desktop_call $provider_path $provider.LaunchSearch "['news']" "uint32 0" >/dev/null ||
        { note "LaunchSearch failed"; return 1; }
    adopt_bus_started_copy || return 1
    wait_for 20 find_main_window || { note "LaunchSearch showed no window"; return 1; }
    focus_main_window || return 1
    press plus
    wait_for 5 clipboard_is "https://www.bbc.co.uk/news" ||
        { note "the list's first entry is not BBC News"; return 1; }

    # A question while the window shows its list leaves the list as it was.
    answer=$(desktop_call /runner org.kde.krunner1.Match "gutenberg")
    [ -n "$(ids_in <<<"$answer")" ] || { note "Match answered $answer"; return 1; }
    press Down plus
    wait_for 5 clipboard_is "https://www.debian.org/News/" ||
        { note "the list changed under the desktop's question"; return 1; }
    screenshot desktop-search-launch
    press Escape Escape
    wait_for 15 not_running || { note "the program did not end"; return 1; }
    forget_process "$app_pid"

    # The desktop entry is D-Bus activatable: the desktop asks the bus for the application id,
    # as GLib's launcher does, the bus starts a copy, and its Activate shows the window.
    mkdir -p "$dir/data/applications"
    cp "$repo/packaging/io.github.wendrel.wendrel.desktop" "$dir/data/applications/"
    session_command
    "${session[@]}" XDG_DATA_DIRS="$dir/data" timeout 30 gapplication launch \
        io.github.wendrel.wendrel >>"$dir/program.log" 2>&1 || { note "the launch failed"; return 1; }
    adopt_bus_started_copy || return 1
    wait_for 20 find_main_window || { note "launching the entry showed no window"; return 1; }
    focus_main_window || return 1
    press Escape
    wait_for 15 not_running || { note "the program did not end"; return 1; }
    forget_process "$app_pid"
}


# The desktop's search files in a package unpacked at ROOT: GNOME's provider names an installed
# desktop entry and the program's object, the bus starts the installed program without a
# window, and KRunner's plugin names the runner's object.
desktop_search_files_in() {
    local root=$1
    local ini="$root/usr/share/gnome-shell/search-providers/io.github.wendrel.wendrel.search-provider.ini"
    local service="$root/usr/share/dbus-1/services/io.github.wendrel.wendrel.service"
    local runner="$root/usr/share/krunner/dbusplugins/io.github.wendrel.wendrel.desktop"
    local file
    for file in "$ini" "$service" "$runner"; do
        [ -f "$file" ] || { note "the package lacks ${file#"$root"}"; return 1; }
    done
    local entry
    entry=$(sed -n 's/^DesktopId=//p' "$ini")
    [ -f "$root/usr/share/applications/$entry" ] ||
        { note "the search provider names the desktop entry \"$entry\", which is not installed"; return 1; }
    grep -qx 'ObjectPath=/io/github/wendrel/wendrel/SearchProvider' "$ini" &&
        grep -qx 'BusName=io.github.wendrel.wendrel' "$ini" ||
        { note "the search provider names another object"; return 1; }
    grep -qx 'Exec=/usr/bin/wendrel --gapplication-service' "$service" &&
        grep -qx 'Name=io.github.wendrel.wendrel' "$service" ||
        { note "the bus service file runs $(sed -n 's/^Exec=//p' "$service")"; return 1; }
    grep -qx 'X-Plasma-DBusRunner-Service=io.github.wendrel.wendrel' "$runner" &&
        grep -qx 'X-Plasma-DBusRunner-Path=/runner' "$runner" ||
        { note "KRunner's plugin names another runner"; return 1; }
}
