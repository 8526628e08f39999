#!/usr/bin/env bash
# Compares the program's search with the general tools a user would otherwise reach for.
#
#   bench/compare.sh [ROUNDS]      (default 7 rounds; builds build/ in Release first)
#
# It generates the collections below (seeded, so every run measures the same bytes) in a
# temporary folder, then for each case runs wendrel-bench and the peer command in alternation,
# ROUNDS times each, and prints both medians and their ratio (wendrel / peer).
#
# Reading the figures:
# - wendrel's figure is median_ms from wendrel-bench: the search run itself, from the typed
#   text to the filled result list, in a process that has already made one warm-up search. It
#   reads every source anew each time, as the program does; nothing is cached between runs.
# - the peer's figure is the wall time of the whole command, process start included (about a
#   millisecond here), with a warm page cache and LC_ALL=C.UTF-8.
# - cases 16 and 17 search inside the real main window (offscreen) and count the search and the
#   filling of the list; their memory lines give the peak resident size of that process.
# - case 19 asks the desktop search provider over a session bus (dbus-daemon) and compares it
#   with wendrel-bench's own figure for the same search, not with another tool.
# - a ratio below 1 means the program was faster. The targets are in the last column.
# It is not a test and CI does not run it: timings depend on the machine and its load.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target wendrel-bench wendrel-gen >/dev/null
bench=$PWD/build/bin/wendrel-bench
gen=$PWD/build/bin/wendrel-gen

data=$(mktemp -d)
writer=''
# The process that holds the places store is ended by its own id.
trap '[ -z "$writer" ] || { kill "$writer"; wait "$writer"; } 2>/dev/null; rm -rf "$data"' EXIT
echo "Generating collections in $data ..."
"$gen" netscape "$data/links-100k.html" 100000
"$gen" netscape "$data/links-1m.html" 1000000
"$gen" opera "$data/hotlist-100k.adr" 100000
"$gen" chromium "$data/Bookmarks-100k" 100000
"$gen" opera "$data/hotlist-1m.adr" 1000000
"$gen" netscape-long "$data/long-titles.html" 20000 10240
"$gen" favorites "$data/favorites" 20000 500
"$gen" chain "$data/chain" 1900
mkdir "$data/firefox" "$data/unlocked"
"$gen" places "$data/firefox/places.sqlite" 100000 300000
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
runs_of_links "$data/sorted-200k.html" 200000 up
runs_of_links "$data/twice-100k.html" 100000 up up
runs_of_links "$data/updown-100k.html" 100000 up down
runs_of_links "$data/downup-100k.html" 100000 down up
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

last_bench=""
case_line() {  # label target bench-args peer-command
    local label=$1 target=$2 args=$3 peer=$4 ours=() theirs=() r
    for ((r = 0; r < rounds; r++)); do
        last_bench=$(eval "$bench $args --runs 1" | tail -n 1)
        ours+=("$(field median_ms <<<"$last_bench")")
        theirs+=("$(milliseconds_of "$peer")")
    done
    local a b
    a=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${theirs[@]}" | median)
    printf '%-44s %10.2f %10.2f %7.2f   %s\n' "$label" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')" "$target"
}

printf '%-44s %10s %10s %7s   %s\n' case wendrel_ms peer_ms ratio target
case_line "1 Netscape 100k, 0.5% by name" "<= 1.0 vs grep -c -i -F" \
    "--netscape $data/links-100k.html --query zephyr" "grep -c -i -F zephyr $data/links-100k.html"
case_line "2 Opera 100k, 0.5% by name" "<= 1.0 vs grep -c -i -F" \
    "--opera $data/hotlist-100k.adr --query zephyr" "grep -c -i -F zephyr $data/hotlist-100k.adr"
case_line "3 Favorites 20k files, by name" "<= 1.0 vs find -iname" \
    "--favorites $data/favorites --query zephyr" "find $data/favorites -iname '*zephyr*.url'"
case_line "4 Favorites 20k files, by address" "<= 1.0 vs grep -r -l -i -F" \
    "--favorites $data/favorites --query zephyr --search url" \
    "grep -r -l -i -F zephyr --include='*.url' $data/favorites"
case_line "5 Netscape 100k, every title, sorted" "<= 0.25 vs grep -o | sort -f | uniq -i" \
    "--netscape $data/links-100k.html --query bookmark --sort name" \
    "grep -o '>[^<]*</A>' $data/links-100k.html | sort -f | uniq -i"
case_line "9 Favorites chain 1,900 deep, by name" "<= 1.0 vs find -iname" \
    "--favorites $data/chain --query zephyr" "find $data/chain -iname '*zephyr*.url'"
case_line "10 the chain, every address, sorted by it" "<= 1.0 vs grep -r" \
    "--favorites $data/chain --query bookmark --sort url" \
    "grep -r -i -F URL= --include='*.url' $data/chain"
case_line "11 Chromium Bookmarks 100k, in a Netscape place" "<= 1.0 vs grep -c -i -F" \
    "--netscape $data/Bookmarks-100k --query zephyr" "grep -c -i -F zephyr $data/Bookmarks-100k"
case_line "12 the same in an Opera place" "<= 1.0 vs grep -c -i -F" \
    "--opera $data/Bookmarks-100k --query zephyr" "grep -c -i -F zephyr $data/Bookmarks-100k"
case_line "13 Netscape 1M, 0.5% by name" "<= 1.0 vs rg -c -i -F -j1" \
    "--netscape $data/links-1m.html --query zephyr" "rg -c -i -F -j1 zephyr $data/links-1m.html"
case_line "14 Opera 1M, 0.5% by name" "<= 1.0 vs rg -c -i -F -j1" \
    "--opera $data/hotlist-1m.adr --query zephyr" "rg -c -i -F -j1 zephyr $data/hotlist-1m.adr"
# rg fails when it finds nothing; its time counts all the same.
case_line "15 Netscape, 20,000 titles of 10 KB, no match" "<= 1.5 vs rg -c -i -F -j1" \
    "--netscape $data/long-titles.html --query zephyr" \
    "rg -c -i -F -j1 zephyr $data/long-titles.html || true"

# Firefox's store as the running browser holds it: another process has it locked exclusively and
# has committed changes that are only in its WAL. The peer runs the reader's own query with the
# sqlite3 shell on an unlocked copy holding the same bookmarks, its WAL checkpointed.
"$gen" places-writer "$data/firefox/places.sqlite" >"$data/writer-ready" &
writer=$!
for ((r = 0; r < 300; r++)); do
    [ -s "$data/writer-ready" ] && break
    sleep 0.1
done
[ -s "$data/writer-ready" ] || { echo "the places store's writer did not start" >&2; exit 1; }
cp "$data/firefox/places.sqlite" "$data/firefox/places.sqlite-wal" "$data/unlocked/"
sqlite3 "$data/unlocked/places.sqlite" "PRAGMA journal_mode = DELETE" >/dev/null
sed -n '/kBookmarksInExportOrder = R"sql(/,/^)sql";/p' src/sources/places_reader.cpp | sed '1d;$d' \
    >"$data/bookmarks.sql"
case_line "18 Firefox places.sqlite 100k + 300k history, locked, WAL" "<= 1.0 vs sqlite3 on a copy" \
    "--netscape $data/firefox/places.sqlite --query zephyr" \
    "sqlite3 $data/unlocked/places.sqlite <$data/bookmarks.sql"
# The changes only in the WAL are found: the reader finds what the shell lists.
wal_found=$(field candidates <<<"$last_bench")
listed=$(grep -c -i zephyr "$data/peer-output" || true)
[ "$wal_found" = "$listed" ] || echo "   the reader found $wal_found bookmarks, the shell lists $listed"
kill "$writer"
wait "$writer" 2>/dev/null || true  # it ends by the signal, which is its status
writer=''

small=$("$bench" --netscape "$data/links-100k.html" --query zephyr --runs "$rounds" | tail -n 1)
large=$("$bench" --netscape "$data/links-1m.html" --query zephyr --runs "$rounds" | tail -n 1)
size_mib=$(awk -v b="$(stat -c %s "$data/links-1m.html")" 'BEGIN { printf "%.1f", b / 1048576 }')
printf '6 scaling 1M / 100k links: %.2f times (target <= 11); peak %s MiB for a %s MiB file (target < %s)\n' \
    "$(awk -v a="$(field median_ms <<<"$large")" -v b="$(field median_ms <<<"$small")" 'BEGIN { print a / b }')" \
    "$(field peak_rss_mib <<<"$large")" "$size_mib" "$(awk -v s="$size_mib" 'BEGIN { print 2 * s + 100 }')"

sorted_ms() {  # the median of a sorted-by-name match-everything search of one file
    "$bench" --netscape "$1" --query bookmark --sort name --runs "$rounds" | tail -n 1 | field median_ms
}
one_run=$(sorted_ms "$data/sorted-200k.html")
for family in twice updown downup; do
    ms=$(sorted_ms "$data/$family-100k.html")
    printf '8 %-42s %10.2f %10.2f %7.2f   %s\n' "sort: $family 2x100k vs one sorted 200k" "$ms" "$one_run" \
        "$(awk -v a="$ms" -v b="$one_run" 'BEGIN { print a / b }')" "<= 2.0"
done

# Every title matches a one-letter query: the search, sorted by name, and the filling of the
# list inside the real window, against extracting, sorting and de-duplicating the titles.
window_case() {  # label, target, file, then the peer command
    local label=$1 target=$2 file=$3 peer=$4 run theirs=() r
    run=$(QT_QPA_PLATFORM=offscreen "$bench" --netscape "$file" --query b --sort name --window --runs "$rounds" 2>/dev/null | tail -n 1)
    for ((r = 0; r < rounds; r++)); do theirs+=("$(milliseconds_of "$peer")"); done
    local ours b
    ours=$(awk -v s="$(field median_ms <<<"$run")" -v f="$(field fill_ms <<<"$run")" 'BEGIN { print s + f }')
    b=$(printf '%s\n' "${theirs[@]}" | median)
    printf '%-44s %10.2f %10.2f %7.2f   %s\n' "$label" "$ours" "$b" "$(awk -v a="$ours" -v b="$b" 'BEGIN { print a / b }')" \
        "$target"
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
if grep -q -- --provider <<<"$usage"; then
    ours=() theirs=()
    for ((r = 0; r < rounds; r++)); do
        ours+=("$("$bench" --netscape "$data/links-100k.html" --query zephyr --provider --runs 1 | tail -n 1 | field median_ms)")
        theirs+=("$("$bench" --netscape "$data/links-100k.html" --query zephyr --runs 1 | tail -n 1 | field median_ms)")
    done
    a=$(printf '%s\n' "${ours[@]}" | median)
    b=$(printf '%s\n' "${theirs[@]}" | median)
    printf '%-44s %10.2f %10.2f %7.2f   %s\n' "19 Netscape 100k, GNOME search provider" "$a" "$b" \
        "$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')" "<= 1.2 vs wendrel-bench"
fi
if grep -q -- --window <<<"$usage"; then
    window_case "16 Netscape 1M, every title, sorted, window" "<= 0.25 vs rg -o | sort -f | uniq -i" \
        "$data/links-1m.html" \
        "rg -o '>[^<]*</A>' $data/links-1m.html | LC_ALL=C sort -f | uniq -i"
    window_case "17 the 10 KB titles, every one, sorted, window" "(memory only)" "$data/long-titles.html" \
        "rg -o '>[^<]*</A>' $data/long-titles.html | LC_ALL=C sort -f | uniq -i"
    window=$(QT_QPA_PLATFORM=offscreen "$bench" --netscape "$data/links-100k.html" --query bookmark --window --runs "$rounds" | tail -n 1)
    printf '7 window with 100k entries: fill_ms %s, search median_ms %s (target fill <= search)\n' \
        "$(field fill_ms <<<"$window")" "$(field median_ms <<<"$window")"
fi
