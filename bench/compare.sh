#!/usr/bin/env bash
# Compares the program's search with the general tools a user would otherwise reach for.
#
#   bench/compare.sh [ROUNDS [CASE]...]   (default 7 rounds and every case; builds build/ in
#                                          Release first)
#
# With case numbers after the rounds (4, 4a, 19, ...), only those cases run, and only the
# collections they search are made.
#
# It generates the collections below (seeded, so every run measures the same bytes) in a
# temporary folder, then for each case runs wendrel-bench and the peer command in alternation,
# ROUNDS times each, and prints both medians and their ratio (wendrel / peer).
#
# Reading the figures:
# - wendrel's figure is median_ms from wendrel-bench: the search run itself, from the typed
#   text to the filled result list, in a process that has already made one warm-up search. It
#   reads every source anew each time, nothing kept between runs, but in cases 29 to 31.
# - the peer's figure is the wall time of the whole command, process start included (about a
#   millisecond here), with a warm page cache and LC_ALL=C.UTF-8.
# - cases 16 and 17 search inside the real main window (offscreen) and count the search and the
#   filling of the list; their memory lines give the peak resident size of that process.
# - case 20 is the program's start on a fresh home, from the exec to its window being viewable,
#   against the smallest Qt Widgets program with a line edit and a button on the same display
#   (an X server of its own, no window manager, a private session bus), each started in turn.
# - case 26 searches eight profiles' stores through the Browsers step and case 27 the step on a
#   home without a browser; both compare with wendrel-bench's own figure, not another tool.
# - case 25 asks the desktop search provider over a session bus (dbus-daemon) and compares it
#   with wendrel-bench's own figure for the same search, not with another tool.
# - case 28 searches case 1's file for two words, each on its own (every word, in the title or
#   the folder), and compares it with wendrel-bench's one-word search of case 1.
# - cases 29 to 31 search a collection of four stores (case 21's Firefox store, held by its
#   writer, a Chromium file, a Netscape file and a Favorites tree) with the stores kept between
#   searches (wendrel-bench --kept, the warm-up keeps them): 29 against the same search reading
#   them afresh, 30 against grep over the Netscape file alone, 31 after one store changed
#   (each kind in turn) against reading that store alone.
# - a ratio below 1 means the program was faster. The targets are in the last column.
# It is not a test and CI does not run it: timings depend on the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
shift || true
chosen=" $* "
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j4 --target wendrel-bench wendrel-gen >/dev/null
bench=$PWD/build/bin/wendrel-bench
gen=$PWD/build/bin/wendrel-gen

wanted() {  # whether any of the given cases is to run
    local c
    [ "$chosen" = "  " ] && return 0
    for c in "$@"; do [[ $chosen == *" $c "* ]] && return 0; done
    return 1
}

data=$(mktemp -d)
writer=''
started=()
# Every process the script started (the store's holder, the X server, Firefox's group) is ended
# by its own id.
end_started() {
    local pid
    [ -z "$writer" ] || { kill "$writer"; wait "$writer" || true; } 2>/dev/null
    for pid in "${started[@]}"; do
        kill -- "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap 'end_started; rm -rf "$data"' EXIT
source bench/firefox_store.sh
echo "Generating collections in $data ..."
wanted 1 5 6 7 25 28 29 30 31 && "$gen" netscape "$data/links-100k.html" 100000
wanted 6 13 16 && "$gen" netscape "$data/links-1m.html" 1000000
wanted 2 && "$gen" opera "$data/hotlist-100k.adr" 100000
wanted 11 12 29 30 31 && "$gen" chromium "$data/Bookmarks-100k" 100000
wanted 14 && "$gen" opera "$data/hotlist-1m.adr" 1000000
wanted 15 17 && "$gen" netscape-long "$data/long-titles.html" 20000 10240
wanted 3 4 4a 29 30 31 && "$gen" favorites "$data/favorites" 20000 500
wanted 9 10 && "$gen" chain "$data/chain" 1900
wanted 19 && "$gen" named-chain "$data/named-chain" 1900
mkdir "$data/firefox"
wanted 18 && "$gen" places "$data/firefox/places.sqlite" 100000 300000
# Links whose titles sort as their numbers: two runs of 100,000 that share their keys (the same
# export twice, or an export and a reversed copy), and one sorted run of 200,000 to hold them to.
runs_of_links() {  # file, then "up" or "down" for each run of n links
    local file=$1 n=$2
    shift 2
    awk -v n="$n" -v runs="$*" 'BEGIN {
        print "<DL><p>"; split(runs, r, " ")
        for (k = 1; k in r; k++) for (i = 0; i < n; i++) {
            v = r[k] == "up" ? i : n - 1 - i
            printf "<DT><A HREF=\"https://a.example/%08d\">Bookmark %08d</A>\n", v, v
        }
        print "</DL>" }' >"$file"
}
if wanted 8; then
    runs_of_links "$data/sorted-200k.html" 200000 up
    runs_of_links "$data/twice-100k.html" 100000 up up
    runs_of_links "$data/updown-100k.html" 100000 up down
    runs_of_links "$data/downup-100k.html" 100000 down up
fi
export LC_ALL=C.UTF-8

# The peer writes to a file: with its output on /dev/null, GNU grep stops at the first match
# (as with -q), which would time a search that reads a few kilobytes of the file.
milliseconds_of() {  # runs a shell command, prints its wall time in ms
    local start end
    start=$(date +%s%N)
    bash -c "$1" >"$data/peer-output"
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) / 1e6 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'; }

field() { tr ' ' '\n' | sed -n "s/^$1=//p"; }

ratio_line() {  # label, our median, the peer's, target
    printf '%-44s %10.2f %10.2f %7.2f   %s\n' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { print a / b }')" "$4"
}

last_bench=""
case_line() {  # label target bench-args peer-command; the label begins with the case's number
    local label=$1 target=$2 args=$3 peer=$4 ours=() theirs=() r
    wanted "${label%% *}" || return 0
    for ((r = 0; r < rounds; r++)); do
        last_bench=$(eval "$bench $args --runs 1" | tail -n 1)
        ours+=("$(field median_ms <<<"$last_bench")")
        theirs+=("$(milliseconds_of "$peer")")
    done
    ratio_line "$label" "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${theirs[@]}" | median)" "$target"
}

printf '%-44s %10s %10s %7s   %s\n' case wendrel_ms peer_ms ratio target
case_line "1 Netscape 100k, 0.5% by name" "<= 1.0 vs grep -c -i -F" \
    "--netscape $data/links-100k.html --query zephyr" "grep -c -i -F zephyr $data/links-100k.html"
case_line "2 Opera 100k, 0.5% by name" "<= 1.0 vs grep -c -i -F" \
    "--opera $data/hotlist-100k.adr --query zephyr" "grep -c -i -F zephyr $data/hotlist-100k.adr"
case_line "3 Favorites 20k files, by name" "<= 1.0 vs find -iname" \
    "--favorites $data/favorites --query zephyr" "find $data/favorites -iname '*zephyr*.url'"
# rg, like grep, fails when it finds nothing; its time counts all the same.
case_line "4 Favorites 20k files, by address" "<= 1.0 vs rg -l -i -F, all threads" \
    "--favorites $data/favorites --query zephyr --search url" \
    "rg -l -i -F zephyr -g '*.url' $data/favorites || true"
# The same on one processor, both pinned to it: the walk then reads every file itself.
one_cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
bench="taskset -c $one_cpu $bench" case_line "4a the same on one processor" "<= 1.0 vs rg -j1 there" \
    "--favorites $data/favorites --query zephyr --search url" \
    "taskset -c $one_cpu rg -j1 -l -i -F zephyr -g '*.url' $data/favorites || true"
case_line "5 Netscape 100k, every title, sorted" "<= 0.25 vs grep -o | sort -f | uniq -i" \
    "--netscape $data/links-100k.html --query bookmark --sort name" \
    "grep -o '>[^<]*</A>' $data/links-100k.html | sort -f | uniq -i"
case_line "9 Favorites chain 1,900 deep, by name" "<= 1.0 vs find -iname" \
    "--favorites $data/chain --query zephyr" "find $data/chain -iname '*zephyr*.url'"
case_line "10 the chain, every address, sorted by it" "<= 1.0 vs grep -r" \
    "--favorites $data/chain --query bookmark --sort url" \
    "grep -r -i -F URL= --include='*.url' $data/chain"
case_line "19 lvl0001... chain 1,900 deep, sorted by address" "<= 1.0 vs grep -r -h '^URL='" \
    "--favorites $data/named-chain --query bookmark --sort url" \
    "grep -r -h '^URL=' $data/named-chain"
case_line "11 Chromium Bookmarks 100k, in a Netscape place" "<= 1.0 vs grep -c -i -F" \
    "--netscape $data/Bookmarks-100k --query zephyr" "grep -c -i -F zephyr $data/Bookmarks-100k"
case_line "12 the same in an Opera place" "<= 1.0 vs grep -c -i -F" \
    "--opera $data/Bookmarks-100k --query zephyr" "grep -c -i -F zephyr $data/Bookmarks-100k"
case_line "13 Netscape 1M, 0.5% by name" "<= 1.0 vs rg -c -i -F -j1" \
    "--netscape $data/links-1m.html --query zephyr" "rg -c -i -F -j1 zephyr $data/links-1m.html"
case_line "14 Opera 1M, 0.5% by name" "<= 1.0 vs rg -c -i -F -j1" \
    "--opera $data/hotlist-1m.adr --query zephyr" "rg -c -i -F -j1 zephyr $data/hotlist-1m.adr"
case_line "15 Netscape, 20,000 titles of 10 KB, no match" "<= 1.5 vs rg -c -i -F -j1" \
    "--netscape $data/long-titles.html --query zephyr" \
    "rg -c -i -F -j1 zephyr $data/long-titles.html || true"

# The changes only in the WAL are found: the reader finds what the shell lists.
same_count() {
    local found listed
    found=$(field candidates <<<"$last_bench")
    listed=$(wc -l <"$data/peer-output")
    [ "$found" = "$listed" ] || echo "   the reader found $found bookmarks, the shell lists $listed"
}
if wanted 18; then
    hold_store "$data/firefox"
    case_line "18 Firefox places.sqlite 100k + 300k history, locked, WAL" "<= 1.0 vs sqlite3 on a copy" \
        "--netscape $data/firefox/places.sqlite --query zephyr" \
        "sqlite3 $data/firefox/unlocked/places.sqlite <bench/places_export_order.sql"
    wal_found=$(field candidates <<<"$last_bench")
    listed=$(grep -c -i zephyr "$data/peer-output" || true)
    [ "$wal_found" = "$listed" ] || echo "   the reader found $wal_found bookmarks, the shell lists $listed"
    release_store
fi

by_title="SELECT b.title, p.url FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk WHERE b.type = 1 AND b.title LIKE '%news%';"
by_url="SELECT b.title, p.url FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk WHERE b.type = 1 AND p.url LIKE '%news%';"
real_store_cases() {  # first case number, label, the store's folder
    local first=$1 label=$2 store=$3
    hold_store "$store"
    case_line "$first $label, by name" "<= 1.0 vs sqlite3 title LIKE" \
        "--netscape $store/places.sqlite --query news" \
        "sqlite3 $store/unlocked/places.sqlite \"$by_title\""
    same_count
    case_line "$((first + 1)) the same, by address" "<= 1.0 vs sqlite3 url LIKE" \
        "--netscape $store/places.sqlite --query news --search url" \
        "sqlite3 $store/unlocked/places.sqlite \"$by_url\""
    same_count
    release_store
}
# Every profile at once: below a home of the script's own, four Firefox profiles whose stores
# are grown from the profile firefox-esr made, as case 21's is, and four Chromium profiles, each
# of 12,500 bookmarks (other seeds each), named by profiles.ini and Local State as the browsers
# name them.
profiles_home() {  # the home to make
    local home=$1 i ini=$1/.mozilla/firefox/profiles.ini state='{"profile":{"info_cache":{'
    mkdir -p "$home/.mozilla/firefox"
    : >"$ini"
    for i in 1 2 3 4; do
        mkdir -p "$home/.mozilla/firefox/p$i"
        cp "$data/from-firefox"/places.sqlite* "$home/.mozilla/firefox/p$i/"
        "$gen" places-grow "$home/.mozilla/firefox/p$i/places.sqlite" 12500 250 37500 $((i + 1))
        printf '[Profile%d]\nName=p%d\nIsRelative=1\nPath=p%d\n\n' "$i" "$i" "$i" >>"$ini"
        mkdir -p "$home/.config/chromium/Profile $i"
        "$gen" chromium "$home/.config/chromium/Profile $i/Bookmarks" 12500 $((i + 10))
        state+="$([ "$i" = 1 ] || echo ,)\"Profile $i\":{\"name\":\"Person $i\"}"
    done
    echo "$state}}}" >"$home/.config/chromium/Local State"
}
# Two wendrel-bench searches in alternation, ROUNDS each; prints both medians.
two_medians() {  # the first's arguments, the second's
    local ours=() theirs=() r
    for ((r = 0; r < rounds; r++)); do
        ours+=("$(eval "$bench $1 --runs 1" | tail -n 1 | field median_ms)")
        theirs+=("$(eval "$bench $2 --runs 1" | tail -n 1 | field median_ms)")
    done
    echo "$(printf '%s\n' "${ours[@]}" | median) $(printf '%s\n' "${theirs[@]}" | median)"
}
# The eight stores through the Browsers step against case 21's store, neither held by a writer.
every_profile_case() {
    local a b
    profiles_home "$data/profiles-home"
    read -r a b < <(two_medians "--browsers $data/profiles-home --query news" \
        "--netscape $data/real-100k/places.sqlite --query news")
    ratio_line "26 8 profiles x 12,500, Browsers step, by name" "$a" "$b" "<= 1.0 vs case 21's store"
    printf '   candidates: %s from the eight stores, %s from the one\n' \
        "$("$bench" --browsers "$data/profiles-home" --query news --runs 1 | tail -n 1 | field candidates)" \
        "$("$bench" --netscape "$data/real-100k/places.sqlite" --query news --runs 1 | tail -n 1 | field candidates)"
}

# Case 21's store while its writer goes on visiting, as Firefox does: a place on every seventh
# page of moz_places gains a visit, each in a commit of its own, none checkpointed, so that the
# WAL holds pages from all over the file.
visits_case() {
    mkdir -p "$data/real-visits"
    cp "$data/real-100k"/places.sqlite* "$data/real-visits/"
    hold_store "$data/real-visits" visits
    printf '   the WAL: %s MiB\n' "$(awk -v b="$(stat -c %s "$data/real-visits/places.sqlite-wal")" 'BEGIN { printf "%.1f", b / 1048576 }')"
    case_line "32 case 21's store, visits on every 7th page in its WAL, by name" \
        "<= 1.0 vs sqlite3 title LIKE" "--netscape $data/real-visits/places.sqlite --query news" \
        "sqlite3 $data/real-visits/unlocked/places.sqlite \"$by_title\""
    same_count
    release_store
}

# The stores kept between searches, on a collection of four: the Firefox store of case 21 and
# the Netscape file in the Netscape places, the Chromium file in the Opera place, the Favorites
# tree in the Favorites place. The Firefox store is held by its writer, as a running browser
# holds it, but where it is the store that changes: wendrel-bench then holds it itself and
# commits a visit before each counted run (--change), on both sides.
kept_cases() {  # the Firefox store's folder
    local places=$1/places.sqlite r ours=() theirs=() unwalked=() kept_line afresh_line
    local files="--netscape $1/places.sqlite --netscape $data/links-100k.html --opera $data/Bookmarks-100k --query news"
    local sources="--favorites $data/favorites $files"
    hold_store "$1"
    if wanted 29; then
        for ((r = 0; r < rounds; r++)); do
            kept_line=$("$bench" $sources --kept --runs 1 | tail -n 1)
            afresh_line=$("$bench" $sources --runs 1 | tail -n 1)
            ours+=("$(field median_ms <<<"$kept_line")")
            theirs+=("$(field median_ms <<<"$afresh_line")")
            unwalked+=("$("$bench" $files --kept --runs 1 | tail -n 1 | field median_ms)")
        done
        ratio_line "29 4 stores kept, unchanged, vs afresh" "$(printf '%s\n' "${ours[@]}" | median)" \
            "$(printf '%s\n' "${theirs[@]}" | median)" "<= 0.05 vs afresh"
        printf '   candidates: %s kept, %s afresh; kept %s MiB for %s MiB of fields\x27 text\n' \
            "$(field candidates <<<"$kept_line")" "$(field candidates <<<"$afresh_line")" \
            "$(field kept_mib <<<"$kept_line")" "$(field text_mib <<<"$kept_line")"
        printf '   the three files alone, kept: %s ms\n' \
            "$(printf '%s\n' "${unwalked[@]}" | median)"
    fi
    case_line "30 4 stores kept, unchanged, vs grep on 1" "<= 0.25 vs grep -c -i -F, Netscape file" \
        "$sources --kept" "grep -c -i -F news $data/links-100k.html"
    kept_changed "Netscape file" "$data/links-100k.html" "--netscape $data/links-100k.html"
    kept_changed "Chromium file" "$data/Bookmarks-100k" "--opera $data/Bookmarks-100k"
    kept_changed "Favorites tree" "$data/favorites" "--favorites $data/favorites"
    release_store
    kept_changed "Firefox store" "$places" "--netscape $places"
}
kept_changed() {  # the store's name, its path, its source option
    wanted 31 || return 0
    local a b
    read -r a b < <(two_medians "$sources --kept --change $2" "$3 --query news --change $2")
    ratio_line "31 4 kept, $1 changed, vs it alone" "$a" "$b" "<= 1.1 vs that store afresh"
}
if wanted 21 22 23 24 26 29 30 31 32; then
    firefox_store "$data/from-firefox"
    if wanted 21 22 26 29 30 31 32; then
        mkdir -p "$data/real-100k"
        cp "$data/from-firefox"/places.sqlite* "$data/real-100k/"
        "$gen" places-grow "$data/real-100k/places.sqlite" 100000 2000 300000
        if wanted 32; then
            visits_case
        fi
        if wanted 26; then
            every_profile_case
        fi
        if wanted 21 22; then
            real_store_cases 21 "Firefox profile, 100k bookmarks, 300k pages" "$data/real-100k"
        fi
        if wanted 29 30 31; then
            kept_cases "$data/real-100k"
        fi
    fi
    if wanted 23 24; then
        mkdir -p "$data/real-5k"
        cp "$data/from-firefox"/places.sqlite* "$data/real-5k/"
        "$gen" places-grow "$data/real-5k/places.sqlite" 5000 50 300000
        real_store_cases 23 "Firefox profile, 5,000 bookmarks, 300k pages" "$data/real-5k"
    fi
fi

# The Browsers step on a home with no browser in it against the step off, on a small file.
if wanted 27; then
    "$gen" netscape "$data/links-1k.html" 1000
    mkdir -p "$data/no-browser-home"
    read -r a b < <(two_medians "--browsers $data/no-browser-home --netscape $data/links-1k.html --query zephyr" \
        "--netscape $data/links-1k.html --query zephyr")
    printf '%-44s %10.3f %10.3f %+7.3f   %s\n' "27 step on, no browser, vs off (ms more)" "$a" "$b" \
        "$(awk -v a="$a" -v b="$b" 'BEGIN { print a - b }')" "<= +0.5 ms"
fi

# The start on a fresh home until the window is viewable, against the smallest Qt program of
# the kind, each started in turn on an X server of the script's own with a private session bus.
start_case() {
    local timer=$PWD/build/bin/wendrel-start-timer display r ours=() theirs=()
    cmake --build build -j4 --target wendrel wendrel-start-timer wendrel-minimal-window >/dev/null
    [ -x "$timer" ] || { echo "20 start-up: wendrel-start-timer was not built (no XCB headers)"; return 0; }
    for ((display = 140; display < 200; display++)); do
        [ -e "/tmp/.X$display-lock" ] || break
    done
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$data/xvfb.log" 2>&1 &
    started+=("$!")
    for ((r = 0; r < 100; r++)); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
    mkdir -m 700 "$data/runtime"
    local starts=$((rounds > 12 ? rounds : 12))
    for ((r = 0; r < starts; r++)); do
        ours+=("$(DISPLAY=":$display" XDG_RUNTIME_DIR="$data/runtime" timeout 120 dbus-run-session -- \
            "$timer" 1 "$PWD/build/bin/wendrel" 2>/dev/null | field median_ms)")
        theirs+=("$(DISPLAY=":$display" XDG_RUNTIME_DIR="$data/runtime" timeout 120 dbus-run-session -- \
            "$timer" 1 "$PWD/build/bin/wendrel-minimal-window" 2>/dev/null | field median_ms)")
    done
    ratio_line "20 start-up, fresh home, exec to viewable" "$(printf '%s\n' "${ours[@]}" | median)" \
        "$(printf '%s\n' "${theirs[@]}" | median)" "<= 1.2 vs a minimal Qt Widgets program"
}
if wanted 20; then
    start_case
fi

if wanted 6; then
    small=$("$bench" --netscape "$data/links-100k.html" --query zephyr --runs "$rounds" | tail -n 1)
    large=$("$bench" --netscape "$data/links-1m.html" --query zephyr --runs "$rounds" | tail -n 1)
    size_mib=$(awk -v b="$(stat -c %s "$data/links-1m.html")" 'BEGIN { printf "%.1f", b / 1048576 }')
    printf '6 scaling 1M / 100k links: %.2f times (target <= 11); peak %s MiB for a %s MiB file (target < %s)\n' \
        "$(awk -v a="$(field median_ms <<<"$large")" -v b="$(field median_ms <<<"$small")" 'BEGIN { print a / b }')" \
        "$(field peak_rss_mib <<<"$large")" "$size_mib" "$(awk -v s="$size_mib" 'BEGIN { print 2 * s + 100 }')"
fi

sorted_ms() {  # the median of a sorted-by-name match-everything search of one file
    "$bench" --netscape "$1" --query bookmark --sort name --runs "$rounds" | tail -n 1 | field median_ms
}
if wanted 8; then
    one_run=$(sorted_ms "$data/sorted-200k.html")
    for family in twice updown downup; do
        ms=$(sorted_ms "$data/$family-100k.html")
        ratio_line "8 sort: $family 2x100k vs one sorted 200k" "$ms" "$one_run" "<= 2.0"
    done
fi

# Every title matches a one-letter query: the search, sorted by name, and the filling of the
# list inside the real window, against extracting, sorting and de-duplicating the titles. The
# program and the pipeline take turns, one window search against one pipeline.
window_case() {  # label, target, file, then the peer command
    local label=$1 target=$2 file=$3 peer=$4 run ours=() theirs=() r
    wanted "${label%% *}" || return 0
    for ((r = 0; r < rounds; r++)); do
        run=$(QT_QPA_PLATFORM=offscreen "$bench" --netscape "$file" --query b --sort name --window --runs 1 2>/dev/null | tail -n 1)
        ours+=("$(awk -v s="$(field median_ms <<<"$run")" -v f="$(field fill_ms <<<"$run")" 'BEGIN { print s + f }')")
        theirs+=("$(milliseconds_of "$peer")")
    done
    ratio_line "$label" "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${theirs[@]}" | median)" "$target"
    peak_line "$label" "$run" "$file"
}
peak_line() {  # label, a wendrel-bench line, the file it searched
    local size_mib
    size_mib=$(awk -v b="$(stat -c %s "$3")" 'BEGIN { printf "%.1f", b / 1048576 }')
    printf '%-44s peak %s MiB for a %s MiB file (target < %s)\n' "${1%%,*}, memory" "$(field peak_rss_mib <<<"$2")" \
        "$size_mib" "$(awk -v s="$size_mib" 'BEGIN { print 2 * s + 100 }')"
}

usage=$("$bench" --help 2>&1 || true)  # the usage ends with a failing status
# The desktop's search: GNOME Shell's question to the search provider over a session bus of the
# benchmark's own (the result set, the search and the bus between), against the same search
# run by wendrel-bench itself, in alternation.
if wanted 25 && grep -q -- --provider <<<"$usage"; then
    ours=() theirs=()
    for ((r = 0; r < rounds; r++)); do
        ours+=("$("$bench" --netscape "$data/links-100k.html" --query zephyr --provider --runs 1 | tail -n 1 | field median_ms)")
        theirs+=("$("$bench" --netscape "$data/links-100k.html" --query zephyr --runs 1 | tail -n 1 | field median_ms)")
    done
    a=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${theirs[@]}" | median)
    printf '%-44s %10.2f %10.2f %7.2f   %s\n' "25 Netscape 100k, GNOME search provider" "$a" "$b" \
        "$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')" "<= 1.2 vs wendrel-bench"
fi
# Every word: two words by name, each in the title or the folder, against the one word of case 1,
# in alternation.
if wanted 28 && grep -q -- --every-word <<<"$usage"; then
    ours=() theirs=()
    for ((r = 0; r < rounds; r++)); do
        ours+=("$("$bench" --netscape "$data/links-100k.html" --query "zephyr news" --every-word --runs 1 | tail -n 1 | field median_ms)")
        theirs+=("$("$bench" --netscape "$data/links-100k.html" --query zephyr --runs 1 | tail -n 1 | field median_ms)")
    done
    a=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${theirs[@]}" | median)
    printf '%-44s %10.2f %10.2f %7.2f   %s\n' "28 Netscape 100k, two words, every word" "$a" "$b" \
        "$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')" "<= 1.1 vs one word"
fi
if grep -q -- --window <<<"$usage"; then
    window_case "16 Netscape 1M, every title, sorted, window" "<= 0.20 vs rg -o | sort -f | uniq -i" \
        "$data/links-1m.html" \
        "rg -o '>[^<]*</A>' $data/links-1m.html | LC_ALL=C sort -f | uniq -i"
    window_case "17 the 10 KB titles, every one, sorted, window" "(memory only)" "$data/long-titles.html" \
        "rg -o '>[^<]*</A>' $data/long-titles.html | LC_ALL=C sort -f | uniq -i"
    if wanted 7; then
        window=$(QT_QPA_PLATFORM=offscreen "$bench" --netscape "$data/links-100k.html" --query bookmark --window --runs "$rounds" | tail -n 1)
        printf '7 window with 100k entries: fill_ms %s, search median_ms %s (target fill <= search)\n' \
            "$(field fill_ms <<<"$window")" "$(field median_ms <<<"$window")"
    fi
fi
