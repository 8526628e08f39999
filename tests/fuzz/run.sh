#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 20), seeded from
# tests/fuzz/seeds/TARGET (the target's name less "_fuzzer") and, for the places target, from the
# stores places_seeds writes. Exits non-zero when a target finds a crash, a leak, an input that
# runs longer than the timeout or one that needs more memory than the limit, or has no seeds;
# the input that did it is left in build-fuzz/findings/.
#   tests/fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
source scripts/deps.sh
ensure_packages clang libclang-rt-14-dev "${BUILD_PACKAGES[@]}"

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWENDREL_FUZZ=ON -DWENDREL_BUILD_TESTS=OFF -DWENDREL_BUILD_DESKTOP=OFF >/dev/null
cmake --build "$build"
rm -rf "$build/seeds"
"$build/places_seeds" "$build/seeds/places"

mkdir -p "$build/findings"
status=0
for fuzzer in "$build"/fuzz/*_fuzzer; do
    name=$(basename "$fuzzer" _fuzzer)
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    for folder in "tests/fuzz/seeds/$name" "$build/seeds/$name"; do
        [ -d "$folder" ] && seeds+=("$folder")
    done
    if [ ${#seeds[@]} -eq 0 ]; then
        echo "== $name: FAILED, no seeds in tests/fuzz/seeds/$name"
        status=1
        continue
    fi
    echo "== $name: $seconds s"
    # A timeout and running out of memory count as findings, like a crash: every input of a
    # target ends in well under a second, within a few hundred megabytes.
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=512 \
        -timeout_exitcode=1 -error_exitcode=1 -print_final_stats=0 \
        -artifact_prefix="$build/findings/$name-" "$corpus" "${seeds[@]}" >"$build/$name.log" 2>&1 ||
        grep -qE 'ERROR: libFuzzer: (timeout|out-of-memory)' "$build/$name.log"; then
        echo "   FAILED: see $build/$name.log and $build/findings/"
        tail -n 30 "$build/$name.log"
        status=1
    else
        grep -E '^#[0-9]+.*DONE' "$build/$name.log" | tail -n 1 || true
    fi
done
exit $status
