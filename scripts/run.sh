#!/usr/bin/env bash
# Builds the program and starts it on the user's own settings. Installs missing Debian packages
# first (as root).
#
#   scripts/run.sh          the user's own store ($XDG_CONFIG_HOME/wendrel, ~/.config/wendrel)
#   scripts/run.sh --demo   a throwaway store in a temporary folder whose settings point at the
#                           sample collections under examples/; the user's store is not touched
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

demo=false
case "${1:-}" in
    "") ;;
    --demo) demo=true ;;
    *)
        echo "Usage: scripts/run.sh [--demo]" >&2
        exit 2
        ;;
esac

ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

build_dir=${WENDREL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${WENDREL_CMAKE_ARGS:-}
cmake --build "$build_dir" --target wendrel
program="$build_dir/bin/wendrel"

if ! $demo; then
    exec "$program"
fi

# The demo's own folder, removed when the program ends: the samples and a store seeded to search
# them.
demo_dir=$(mktemp -d "${TMPDIR:-/tmp}/wendrel-demo.XXXXXX")
trap 'rm -rf "$demo_dir"' EXIT
scripts/demo_store.sh "$demo_dir"
export XDG_CONFIG_HOME="$demo_dir/config"
store="$XDG_CONFIG_HOME/wendrel/registry.sqlite3"

echo "Demo store: $store (removed when the program ends). Try typing: news"
# A session of its own, a message bus and a runtime folder, so that the demo runs beside a copy
# of Wendrel that runs already rather than handing over to it.
mkdir -m 700 "$demo_dir/runtime"
XDG_RUNTIME_DIR="$demo_dir/runtime" dbus-run-session -- "$program"
