#!/usr/bin/env bash
# Holds the search to its bounds on the hostile Firefox stores that wendrel-gen writes: each is
# searched by wendrel-bench in the Netscape place, a warm-up search and a counted one, under a
# limit of 256 MiB of address space and two seconds of processor time for both (prlimit), and
# the counted search must take under a second. Prints one
# line per store and exits non-zero when one went past a bound.
#
#   bench/hostile_stores.sh      (builds build/ in Release first)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target wendrel-bench wendrel-gen >/dev/null
bench=$PWD/build/bin/wendrel-bench
gen=$PWD/build/bin/wendrel-gen

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
status=0
printf '%-16s %10s %11s %8s  %s\n' store median_ms candidates rss_mib verdict
for shape in computed-title shared-ids deep-folders sparse-wal; do
    "$gen" places-hostile "$shape" "$data/$shape.sqlite"
    if ! line=$(prlimit --as=$((256 << 20)) --cpu=2 \
        "$bench" --netscape "$data/$shape.sqlite" --query deep --runs 1 | tail -n 1); then
        printf '%-16s %10s %11s %8s  %s\n' "$shape" - - - "FAILED: ended by a limit"
        status=1
        continue
    fi
    median=$(sed -n 's/.*median_ms=\([0-9.]*\).*/\1/p' <<<"$line")
    candidates=$(sed -n 's/.*candidates=\([0-9]*\).*/\1/p' <<<"$line")
    rss=$(sed -n 's/.*peak_rss_mib=\([0-9.]*\).*/\1/p' <<<"$line")
    verdict=ok
    if ! awk -v m="$median" 'BEGIN { exit !(m < 1000) }'; then
        verdict="FAILED: a second or more"
        status=1
    fi
    printf '%-16s %10s %11s %8s  %s\n' "$shape" "$median" "$candidates" "$rss" "$verdict"
    rm -f "$data/$shape.sqlite"*
done
exit $status
