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

# The demo's own folder: the samples are copied in, so every path stays short enough for the
# 128-byte location reads, and the store lives beside them.
demo_dir=$(mktemp -d "${TMPDIR:-/tmp}/wendrel-demo.XXXXXX")
trap 'rm -rf "$demo_dir"' EXIT
cp -R examples "$demo_dir/samples"
mkdir -p "$demo_dir/samples/netscape"
printf 'user_pref("browser.bookmark_location", "%s");\n' "$demo_dir/samples/bookmarks.html" \
    > "$demo_dir/samples/netscape/prefs.js"
export XDG_CONFIG_HOME="$demo_dir/config"
mkdir -p "$XDG_CONFIG_HOME/wendrel"
store="$XDG_CONFIG_HOME/wendrel/registry.sqlite3"

# Seeds the store as the registry would hold it: the Favorites shell folder and Netscape's
# profile for discovery, and settings that also switch the Opera hotlist on. Texts are stored
# with their terminating NUL, numbers as four little-endian bytes.
hkcu=2147483649
hklm=2147483650
sql_text() { printf "%s" "${1//\'/\'\'}"; }
{
    cat <<'SQL'
CREATE TABLE IF NOT EXISTS reg_keys (
  root INTEGER NOT NULL,
  path TEXT NOT NULL COLLATE NOCASE,
  PRIMARY KEY (root, path));
CREATE TABLE IF NOT EXISTS reg_values (
  root INTEGER NOT NULL,
  path TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY (root, path, name));
BEGIN;
SQL
    for key in "Software" "Software\\Microsoft" "Software\\Microsoft\\Windows" \
        "Software\\Microsoft\\Windows\\CurrentVersion" \
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer" \
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders" \
        "Software\\Wendrel"; do
        echo "INSERT INTO reg_keys VALUES ($hkcu, '$key');"
    done
    for key in "Software" "Software\\Netscape" "Software\\Netscape\\Netscape Navigator" \
        "Software\\Netscape\\Netscape Navigator\\Users" \
        "Software\\Netscape\\Netscape Navigator\\Users\\demo"; do
        echo "INSERT INTO reg_keys VALUES ($hklm, '$key');"
    done
    shell_folders="Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"
    users="Software\\Netscape\\Netscape Navigator\\Users"
    echo "INSERT INTO reg_values VALUES ($hkcu, '$shell_folders', 'Favorites', 1," \
        "CAST('$(sql_text "$demo_dir/samples/Favorites")' AS BLOB) || X'00');"
    echo "INSERT INTO reg_values VALUES ($hklm, '$users', 'CurrentUser', 1, CAST('demo' AS BLOB) || X'00');"
    echo "INSERT INTO reg_values VALUES ($hklm, '$users\\demo', 'DirRoot', 1," \
        "CAST('$(sql_text "$demo_dir/samples/netscape")' AS BLOB) || X'00');"
    echo "INSERT INTO reg_values VALUES ($hkcu, 'Software\\Wendrel', 'Present', 4, X'01000000');"
    echo "INSERT INTO reg_values VALUES ($hkcu, 'Software\\Wendrel', 'DoOpera', 4, X'0D000000');"
    echo "INSERT INTO reg_values VALUES ($hkcu, 'Software\\Wendrel', 'OperaMain', 1," \
        "CAST('$(sql_text "$demo_dir/samples/opera6.adr")' AS BLOB) || X'00');"
    echo "COMMIT;"
} | sqlite3 "$store"
chmod 600 "$store"

echo "Demo store: $store (removed when the program ends). Try typing: news"
"$program"
