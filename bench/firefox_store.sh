# The Firefox store as users have it, for bench/compare.sh and bench/typing.sh: a profile that
# firefox-esr wrote, and the store held as the running browser holds it. Sourced; uses the
# caller's $data (its temporary folder), $gen (wendrel-gen), $writer (the holder's pid, '' when
# none) and started (the processes to end on exit), and adds to them.

# A fresh profile made by firefox-esr (headless), run until it has written its default bookmarks,
# then ended; its store is copied to the folder given, for wendrel-gen places-grow to grow in
# the browser's own schema and 32 KiB pages.
firefox_store() {  # the folder to put the profile's places.sqlite in
    local ff=$data/firefox-profile profile pid r
    mkdir -p "$ff/home" "$ff/config"
    local vars=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$ff/home" XDG_CONFIG_HOME="$ff/config"
        XDG_CACHE_HOME="$ff/home/.cache" MOZ_HEADLESS=1 MOZ_CRASHREPORTER_DISABLE=1 LANG=C.UTF-8)
    env -i "${vars[@]}" timeout 60 firefox-esr --headless -CreateProfile default >>"$ff/log" 2>&1
    profile=$(find "$ff/config" "$ff/home" -name profiles.ini -print -quit)
    [ -n "$profile" ] || { echo "firefox-esr made no profile" >&2; exit 1; }
    profile="$(dirname "$profile")/$(sed -n 's/^Path=//p' "$profile" | head -n 1)"
    # As the leader of a process group of its own, so that what it starts ends with it.
    env -i "${vars[@]}" setsid firefox-esr --headless --no-remote --profile "$profile" about:blank \
        >>"$ff/log" 2>&1 &
    pid=$!
    started+=("$pid")
    mkdir -p "$ff/copy"
    for ((r = 0; r < 900; r++)); do
        if cp "$profile/places.sqlite" "$profile/places.sqlite-wal" "$ff/copy/" 2>/dev/null &&
            [ "$(sqlite3 "$ff/copy/places.sqlite" "SELECT count(*) FROM moz_bookmarks WHERE type = 1" 2>/dev/null)" -gt 0 ]; then
            break
        fi
        sleep 0.1
    done
    kill -TERM -- "-$pid" 2>/dev/null || true
    for ((r = 0; r < 200; r++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    mkdir -p "$1"
    cp "$profile"/places.sqlite* "$1/"
    [ "$(sqlite3 "$1/places.sqlite" "PRAGMA page_size")" = 32768 ] ||
        { echo "Firefox's store is not in 32 KiB pages" >&2; exit 1; }
}

# Firefox's store as the running browser holds it: another process has it locked exclusively and
# has committed changes that are only in its WAL. A peer may run its query on the unlocked copy
# beside it, which holds the same bookmarks, its WAL checkpointed.
hold_store() {  # the store's folder [visits]; sets writer and makes the unlocked copy beside it
    rm -f "$1/writer-ready"
    "$gen" places-writer "$1/places.sqlite" ${2:+"$2"} >"$1/writer-ready" &
    writer=$!
    for ((r = 0; r < 300; r++)); do
        [ -s "$1/writer-ready" ] && break
        sleep 0.1
    done
    [ -s "$1/writer-ready" ] || { echo "the places store's writer did not start" >&2; exit 1; }
    rm -rf "$1/unlocked"
    mkdir "$1/unlocked"
    cp "$1/places.sqlite" "$1/places.sqlite-wal" "$1/unlocked/"
    sqlite3 "$1/unlocked/places.sqlite" "PRAGMA journal_mode = DELETE" >/dev/null
}
release_store() {
    kill "$writer"
    wait "$writer" 2>/dev/null || true  # it ends by the signal, which is its status
    writer=''
}
