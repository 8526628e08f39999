#!/usr/bin/env bash
# Lays out a demo in an empty folder: the sample collections of examples/ copied to
# FOLDER/samples, and a settings store at FOLDER/config/wendrel/registry.sqlite3 (the store for
# XDG_CONFIG_HOME=FOLDER/config) that finds them: the Favorites shell folder and a Netscape
# profile for location discovery, and settings that switch the Opera hotlist on.
# Usage: scripts/demo_store.sh FOLDER
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "Usage: scripts/demo_store.sh FOLDER (an existing folder)" >&2
    exit 2
fi
folder=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

# Copied, so every path stays short enough for the 128-byte location reads.
samples="$folder/samples"
cp -R examples "$samples"
mkdir -p "$samples/netscape"
printf 'user_pref("browser.bookmark_location", "%s");\n' "$samples/bookmarks.html" \
    > "$samples/netscape/prefs.js"
mkdir -p "$folder/config/wendrel"
store="$folder/config/wendrel/registry.sqlite3"

hkcu=2147483649
hklm=2147483650
shell_folders='Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders'
users='Software\Netscape\Netscape Navigator\Users'

quoted() { printf "'%s'" "${1//\'/\'\'}"; }
key() { echo "INSERT INTO reg_keys VALUES ($1, $(quoted "$2"));"; }
# Texts are stored with their terminating NUL, numbers as four little-endian bytes.
text_value() {
    echo "INSERT INTO reg_values VALUES ($1, $(quoted "$2"), $(quoted "$3"), 1," \
        "CAST($(quoted "$4") AS BLOB) || X'00');"
}
number_value() { echo "INSERT INTO reg_values VALUES ($1, $(quoted "$2"), $(quoted "$3"), 4, X'$4');"; }

{
    # The store's own schema (see the registry mapping in the design notes).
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
    for path in 'Software' 'Software\Microsoft' 'Software\Microsoft\Windows' \
        'Software\Microsoft\Windows\CurrentVersion' \
        'Software\Microsoft\Windows\CurrentVersion\Explorer' "$shell_folders" 'Software\Wendrel'; do
        key $hkcu "$path"
    done
    for path in 'Software' 'Software\Netscape' 'Software\Netscape\Netscape Navigator' "$users" \
        "$users\\demo"; do
        key $hklm "$path"
    done
    text_value $hkcu "$shell_folders" Favorites "$samples/Favorites"
    text_value $hklm "$users" CurrentUser demo
    text_value $hklm "$users\\demo" DirRoot "$samples/netscape"
    number_value $hkcu 'Software\Wendrel' Present 01000000
    number_value $hkcu 'Software\Wendrel' DoOpera 0D000000
    text_value $hkcu 'Software\Wendrel' OperaMain "$samples/opera6.adr"
    echo "COMMIT;"
} | sqlite3 "$store"
chmod 600 "$store"
