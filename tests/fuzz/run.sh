#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 20), seeded from the
# project's own fixtures. Exits non-zero when a target finds a crash, a hang or a leak; the
# input that did it is left in build-fuzz/findings/.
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

mkdir -p "$build/findings"
status=0
for fuzzer in "$build"/fuzz/*_fuzzer; do
    name=$(basename "$fuzzer" _fuzzer)
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "tests/fuzz/seeds/$name" ] && seeds+=("tests/fuzz/seeds/$name")
    echo "== $name: $seconds s"
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$build/findings/$name-" "$corpus" "${seeds[@]}" >"$build/$name.log" 2>&1; then
        echo "   FAILED: see $build/$name.log and $build/findings/"
        tail -n 30 "$build/$name.log"
        status=1
    else
        grep -E '^#[0-9]+.*DONE' "$build/$name.log" | tail -n 1 || true
    fi
done
exit $status
