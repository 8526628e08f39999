#!/usr/bin/env bash
# The icons of the rows a list shows: a favicons.sqlite that firefox-esr wrote in a fresh
# profile (headless), grown in its own schema and page size to 100,000 pages, and the lookup of
# 20 rows' icons timed on it, other rows each run; then a shown list of 100,000 of its
# bookmarks, timed from its drawing to its first 20 rows' icons in place.
#
#   bench/icons.sh [RUNS]   (default 50; builds build/ in Release first)
#
# The target: the first 20 rows' icons within 50 ms of the list. It is not a test and CI does not
# run it: timings depend on the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target wendrel-icon-bench wendrel-list-icons-bench >/dev/null
bench=$PWD/build/bin/wendrel-icon-bench
list_bench=$PWD/build/bin/wendrel-list-icons-bench
data=$(mktemp -d)
pid=
finish() {
    if [ -n "$pid" ]; then
        kill -KILL -- "-$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$data"
}
trap finish EXIT

ff=$data/firefox-profile
mkdir -p "$ff/home" "$ff/config" "$ff/profile"
vars=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$ff/home" XDG_CONFIG_HOME="$ff/config"
    XDG_CACHE_HOME="$ff/home/.cache" MOZ_HEADLESS=1 MOZ_CRASHREPORTER_DISABLE=1 LANG=C.UTF-8)
env -i "${vars[@]}" timeout 60 firefox-esr --headless -CreateProfile "icons $ff/profile" \
    >>"$ff/log" 2>&1
# As the leader of a process group of its own, so that what it starts ends with it.
env -i "${vars[@]}" setsid firefox-esr --headless --no-remote --profile "$ff/profile" \
    about:blank >>"$ff/log" 2>&1 &
pid=$!
mkdir -p "$ff/copy"
for ((r = 0; r < 900; r++)); do
    if cp "$ff/profile"/favicons.sqlite* "$ff/copy/" 2>/dev/null &&
        [ "$(sqlite3 "$ff/copy/favicons.sqlite" "SELECT count(*) FROM moz_icons" 2>/dev/null)" -gt 0 ]; then
        break
    fi
    sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
for ((r = 0; r < 200; r++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -KILL -- "-$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
mkdir -p "$data/store"
cp "$ff/profile"/favicons.sqlite* "$ff/profile"/places.sqlite "$data/store/"
[ "$(sqlite3 "$data/store/favicons.sqlite" "SELECT count(*) FROM moz_icons")" -gt 0 ] ||
    { echo "firefox-esr wrote no icons" >&2; exit 1; }
"$bench" grow "$data/store/favicons.sqlite" 100000
echo "store: $(du -h "$data/store/favicons.sqlite" | cut -f1), page size $(sqlite3 "$data/store/favicons.sqlite" "PRAGMA page_size")"
"$bench" time "$data/store" "$runs"
"$list_bench" "$data/store" "$runs"
