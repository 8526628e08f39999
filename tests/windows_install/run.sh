#!/usr/bin/env bash
# The Windows program and its installer as a user meets them, under Wine: wendrel.exe needs no
# DLL beyond the system's and carries its icon and version; the installer, run silently, puts
# the program in the user's own programs folder with a Start-menu entry and an entry in the
# list of installed programs; the uninstaller takes all that away again, and leaves the
# settings key HKCU "Software\Wendrel" and the debug log alone.
# Usage: run.sh BUILD_DIR, in a Wine prefix (WINEPREFIX) whose server is up.
set -uo pipefail
source "$(dirname "$0")/../../scripts/waiting.sh"
build_dir=$1
exe="$build_dir/bin/wendrel.exe"
installer=$(ls "$build_dir"/wendrel-*-setup.exe)
version=$(sed -n 's/^project(wendrel VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")

passed=0
failed=0
check() {
    local label=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL $label" >&2
    fi
}

# The data of one registry value, or nothing when it is not there.
reg_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}

imports_only_system_dlls() {
    local dlls
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p')
    grep -qi kernel32.dll <<<"$dlls" && ! grep -Eqi 'lib(stdc\+\+|gcc|winpthread)' <<<"$dlls"
}

is_a_windows_program() {
    local headers
    headers=$(x86_64-w64-mingw32-objdump -p "$exe")
    grep -q 'Subsystem.*(Windows GUI)' <<<"$headers"
}

has_icon_and_version() {
    local resources version_text
    resources=$(wrestool -l "$exe")
    version_text=$(wrestool -x --raw -t 16 "$exe" | tr -d '\0')
    grep -q -- '--type=14' <<<"$resources" &&
        grep -q "ProductVersion$version" <<<"$version_text" &&
        grep -q 'ProductNameWendrel' <<<"$version_text"
}

check "wendrel.exe is a windowed program, with no console of its own" is_a_windows_program
check "wendrel.exe imports no runtime DLL of the compiler" imports_only_system_dlls
check "wendrel.exe carries its icon and the version $version" has_icon_and_version

local_app_data=$(wine_user_folder LOCALAPPDATA)
app_data=$(wine_user_folder APPDATA)
install_dir="$local_app_data/Programs/Wendrel"
start_entry="$app_data/Microsoft/Windows/Start Menu/Programs/Wendrel.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Wendrel'
settings_key='HKCU\Software\Wendrel'

install() {
    timeout 120 wine "$installer" /S 2>/dev/null
}

uninstall_entry_gone() {
    test -z "$(reg_value "$uninstall_key" DisplayName)"
}

# The uninstaller hands over to a copy of itself and returns at once; done when its files are,
# and its entry in the list of installed programs, which it removes last.
uninstall() {
    timeout 60 wine "$install_dir/uninstall.exe" /S 2>/dev/null &&
        wait_for 60 test ! -e "$install_dir/uninstall.exe" &&
        wait_for 60 uninstall_entry_gone
}

check "the installer runs silently for the user" install
check "the program is in the user's programs folder" cmp -s "$exe" "$install_dir/wendrel.exe"
check "the uninstaller is beside it" test -f "$install_dir/uninstall.exe"
check "simdjson's licence goes with the program" test -s "$install_dir/simdjson-LICENSE.txt"
check "the Start menu has an entry" test -f "$start_entry"
check "the list of installed programs names it" test "$(reg_value "$uninstall_key" DisplayName)" = Wendrel
check "with its version" test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version"

# What the program leaves as it runs: its settings and, with logging on, its log.
wine reg add "$settings_key" /v Present /t REG_DWORD /d 1 /f >/dev/null 2>&1
printf '$ [22/12/26 - 08:00:00] Input : news\r\n' >"$install_dir/wdldebug.log"

check "the uninstaller runs silently" uninstall
check "the program is gone" test ! -e "$install_dir/wendrel.exe"
check "and simdjson's licence" test ! -e "$install_dir/simdjson-LICENSE.txt"
check "the Start-menu entry is gone" test ! -e "$start_entry"
check "the list of installed programs no longer names it" uninstall_entry_gone
check "the settings stay" test "$(reg_value "$settings_key" Present)" = 0x1
check "the debug log stays" test -f "$install_dir/wdldebug.log"

rm -f "$install_dir/wdldebug.log"
check "a second install after the first" install
check "a second uninstall" uninstall
check "with nothing of the user's left in it, the program's folder goes too" test ! -e "$install_dir"
check "the settings stay after that too" test "$(reg_value "$settings_key" Present)" = 0x1
wine reg delete "$settings_key" /f >/dev/null 2>&1

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
