#!/usr/bin/env bash
# Times the list that follows the typing, in the real window: key to list, per key of a typed
# word of eight letters, over ROUNDS rounds, on a collection of case 21's Firefox store (a
# profile firefox-esr wrote, grown to 100,000 bookmarks among 300,000 pages, held by its writer
# as the running browser holds it), a Chromium file of 100,000, a Netscape file of 100,000 and a
# Favorites tree of 20,000 (made as bench/compare.sh makes them).
#
#   bench/typing.sh [ROUNDS [WORD]...]   (default 5 rounds of "bookmark" and "guide mu";
#                                         builds build/ in Release first)
#
# Every title holds "bookmark", so each of its keys lists the whole collection (300,000
# matches); "guide mu" narrows as it is typed, to under a thousand, as a user's word does.
#
# The program runs on an X server of its own (Xvfb, no TCP) with SearchAsYouType on and the
# debug log on; build/bin/wendrel-typing-probe types each key through XTEST and times it twice:
# to the search's last log line, written just before the search hands its outcome to the
# window, and to the list under the bar drawn on the screen (the X server's Damage extension).
# Prints the median and 95th percentile of both, against one frame at 60 Hz (16.7 ms). The
# stores are kept between searches, as the program keeps them: the first key of the first round
# reads them whole, every later key searches them in memory (the Favorites tree is walked at
# each search). Not a test: timings depend on the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
shift || true
words=("$@")
[ "${#words[@]}" -gt 0 ] || words=(bookmark "guide mu")
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" xvfb xdotool sqlite3 firefox-esr

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target wendrel wendrel-gen wendrel-typing-probe >/dev/null
gen=$PWD/build/bin/wendrel-gen
probe=$PWD/build/bin/wendrel-typing-probe

data=$(mktemp -d)
started=()
writer=''
end_started() {
    local pid
    [ -z "$writer" ] || { kill "$writer"; wait "$writer" || true; } 2>/dev/null
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$data"
}
trap end_started EXIT

source bench/firefox_store.sh
firefox_store "$data/from-firefox"
mkdir -p "$data/firefox"
cp "$data/from-firefox"/places.sqlite* "$data/firefox/"
"$gen" places-grow "$data/firefox/places.sqlite" 100000 2000 300000
hold_store "$data/firefox"
"$gen" chromium "$data/Bookmarks-100k" 100000
"$gen" netscape "$data/links-100k.html" 100000
"$gen" favorites "$data/favorites" 20000 500

exec 5< <(Xvfb -displayfd 1 -nolisten tcp 2>/dev/null)
display_pid=$!
started+=("$display_pid")
read -r -t 20 number <&5 || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

mkdir -p "$data/home" "$data/config" "$data/bin"
cp build/bin/wendrel "$data/bin/wendrel"
store="$data/config/wendrel/registry.sqlite3"
run_program() {
    env -i PATH=/usr/bin:/bin HOME="$data/home" XDG_CONFIG_HOME="$data/config" DISPLAY="$DISPLAY" \
        LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$data/bin/wendrel" >>"$data/program.log" 2>&1 &
    app_pid=$!
    started+=("$app_pid")
    local i
    for i in $(seq 200); do
        win=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Wendrel' 2>/dev/null | head -n1) || true
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || { echo "the window did not appear" >&2; exit 1; }
    xdotool windowfocus --sync "$win"
}
# A first run writes the settings; the next start searches the collection as you type.
run_program
xdotool key Escape
wait "$app_pid" || true
text() { printf "CAST('%s' AS BLOB) || X'00'" "${1//\//\\}"; }
sqlite3 "$store" "
    UPDATE reg_values SET data = $(text "$data/favorites/") WHERE name = 'MSIEAlt';
    UPDATE reg_values SET data = $(text "$data/firefox/places.sqlite") WHERE name = 'NetscapeMain';
    UPDATE reg_values SET data = $(text "$data/links-100k.html") WHERE name = 'NetscapeAlt';
    UPDATE reg_values SET data = $(text "$data/Bookmarks-100k") WHERE name = 'OperaMain';
    UPDATE reg_values SET data = X'0D000000'
        WHERE name IN ('DoMSIEEx', 'DoNetscape', 'DoNetscapeEx', 'DoOpera');
    UPDATE reg_values SET data = X'0E000000' WHERE name IN ('DoMSIE', 'DoOperaEx');
    INSERT OR REPLACE INTO reg_values
        SELECT root, path, 'SearchAsYouType', 4, X'0D000000' FROM reg_values
        WHERE name = 'Present';"
run_program
xdotool type --delay 20 '\enable_debug'
xdotool key Return
# Each key's two times for every round of a word; the first key of all reads every store whole
# and is shown apart.
percentiles() {  # the file of times, the column to take, its name
    awk -v c="$2" '{ print $c }' "$1" | sort -n | awk -v name="$3" -v frame=16.7 '
        { t[NR] = $1 }
        END {
            median = t[int((NR + 1) / 2)]
            p95 = t[int(NR * 0.95 + 0.999)]
            printf "  %-20s keys %d  median_ms %.1f  p95_ms %.1f  p95/frame %.2f\n",
                name, NR, median, p95, p95 / frame
        }'
}
times="$data/times"
first=yes
for word in "${words[@]}"; do
    : >"$times"
    for round in $(seq "$rounds"); do
        "$probe" "$data/bin/wdldebug.log" "$word" "$app_pid" "$win" >>"$times" ||
            { tail -n 5 "$data/bin/wdldebug.log" "$data/program.log" >&2; exit 1; }
        xdotool key Escape
    done
    if [ "$first" = yes ]; then
        read -r first_search first_list <"$times"
        printf 'first key, stores read whole: search %s ms, list drawn %s ms\n' "$first_search" \
            "$first_list"
        sed -i 1d "$times"
        first=no
    fi
    echo "\"$word\", $rounds rounds:"
    percentiles "$times" 1 "key to search's end"
    percentiles "$times" 2 "key to list drawn"
done
xdotool key Escape Escape
wait "$app_pid" || true
