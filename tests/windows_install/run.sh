#!/usr/bin/env bash
# The Windows program and its installer as a user meets them, under Wine: wendrel.exe needs no
# DLL beyond the system's and carries its icon and version; the installer, run silently, puts
# the program and its licence in the user's own programs folder with a Start-menu entry and an
# entry in the list of installed programs (with its size and the project's address), and with
# /AUTOSTART the user's Run value; the uninstaller takes all that away again, and leaves the
# settings key HKCU "Software\Wendrel" and the debug log alone. A running Wendrel is closed
# before an install over it and before an uninstall, so that nothing is left behind.
# Usage: run.sh BUILD_DIR, in a Wine prefix (WINEPREFIX) whose server is up, on a display.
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
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
homepage=$(sed -n 's/^set(WENDREL_HOMEPAGE "\(.*\)")$/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
caption="Wendrel v$version"

install() {
    timeout 120 wine "$installer" /S "$@" 2>/dev/null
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
check "the program's licence goes with it" grep -q 'MIT License' "$install_dir/LICENSE.txt"
check "and simdjson's" test -s "$install_dir/simdjson-LICENSE.txt"
check "the Start menu has an entry" test -f "$start_entry"
check "the list of installed programs names it" test "$(reg_value "$uninstall_key" DisplayName)" = Wendrel
check "with its version" test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version"
check "and the project's address" test "$(reg_value "$uninstall_key" URLInfoAbout)" = "$homepage"

# The size the list shows, in KiB: at least that of the program itself.
size_is_given() {
    local size
    size=$(reg_value "$uninstall_key" EstimatedSize)
    [ -n "$size" ] && [ $((size)) -ge $(($(stat -c %s "$exe") / 1024)) ]
}
check "and its size" size_is_given
check "a plain install does not start Wendrel at sign-in" test -z "$(reg_value "$run_key" Wendrel)"

# What the program leaves as it runs: its settings and, with logging on, its log.
wine reg add "$settings_key" /v Present /t REG_DWORD /d 1 /f >/dev/null 2>&1
printf '$ [22/12/26 - 08:00:00] Input : news\r\n' >"$install_dir/wdldebug.log"

check "the uninstaller runs silently" uninstall
check "the program is gone" test ! -e "$install_dir/wendrel.exe"
check "and the licences" test ! -e "$install_dir/LICENSE.txt" -a ! -e "$install_dir/simdjson-LICENSE.txt"
check "the Start-menu entry is gone" test ! -e "$start_entry"
check "the list of installed programs no longer names it" uninstall_entry_gone
check "the settings stay" test "$(reg_value "$settings_key" Present)" = 0x1
check "the debug log stays" test -f "$install_dir/wdldebug.log"

rm -f "$install_dir/wdldebug.log"

# The installed program, started as the Start menu starts it; its window shows that it is up.
program_pid=
start_installed_program() {
    (cd "$install_dir" && exec wine "$install_dir/wendrel.exe") >/dev/null 2>&1 &
    program_pid=$!
    wait_for 60 xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1
}

program_ended() {
    wait_for 30 bash -c "! kill -0 $program_pid 2>/dev/null" || return 1
    wait "$program_pid" 2>/dev/null
    ! xdotool search --name "^$caption\$" >/dev/null 2>&1
}

# The value that starts Wendrel at sign-in: the installed program, quoted, as a start at login.
starts_at_sign_in() {
    test "$(reg_value "$run_key" Wendrel)" = "\"$(winepath -w "$install_dir/wendrel.exe" 2>/dev/null)\" --at-login"
}

check "an install that starts Wendrel at sign-in" install /AUTOSTART
check "writes the user's Run value for the installed program" starts_at_sign_in
check "the installed program starts" start_installed_program
check "an install over the running program" install
check "closes it first" program_ended
check "and puts the program in place" cmp -s "$exe" "$install_dir/wendrel.exe"
check "the start at sign-in chosen before goes on" starts_at_sign_in

check "the installed program starts again" start_installed_program
check "an uninstall while it runs" uninstall
check "closes it first" program_ended
check "the program is gone then too" test ! -e "$install_dir/wendrel.exe"
check "the Run value is gone" test -z "$(reg_value "$run_key" Wendrel)"
check "with nothing of the user's left in it, the program's folder goes too" test ! -e "$install_dir"
check "the settings stay after that too" test "$(reg_value "$settings_key" Present)" = 0x1

# The installer as a user goes through it, with the mouse: Next on the welcome, licence and
# folder pages, then, on the finish page, a tick in "Start Wendrel when I sign in" and Finish,
# with "Run Wendrel" left ticked as it comes. Each control is clicked where the installer shows
# it on the screen, found by its text.
installer_pid=
click_in_installer() {
    local place
    place=$(wine "$build_dir/tests/windows_install/window_texts.exe" "Wendrel $version Setup" \
        "$1" 2>/dev/null | tr -d '\r')
    # shellcheck disable=SC2086 # the place is two words, X and Y
    [ -n "$place" ] && xdotool mousemove $place click 1
}

# The button that goes on, whatever the page calls it.
click_next() {
    local text
    for text in "&Next >" "I &Agree" "&Install" "&Finish"; do
        click_in_installer "$text" && return 0
    done
    return 1
}

# True when the page shown carries the program's name and version along its bottom, where
# NSIS would put its own name.
page_branded() {
    local texts
    texts=$(wine "$build_dir/tests/windows_install/window_texts.exe" "Wendrel $version Setup" \
        2>/dev/null | tr -d '\r')
    grep -qx "Wendrel $version" <<<"$texts" && ! grep -qi nullsoft <<<"$texts"
}

unbranded_pages=()
install_through_pages() {
    (exec timeout 120 wine "$installer") >/dev/null 2>&1 &
    installer_pid=$!
    local page
    for page in welcome licence folder; do
        wait_for 30 page_branded || unbranded_pages+=("$page")
        wait_for 30 click_next ||
            { echo "no Next on the $page page" >&2; return 1; }
        sleep 1
    done
    wait_for 60 test -f "$install_dir/uninstall.exe" || return 1
    sleep 2
    page_branded || unbranded_pages+=(finish)
    click_in_installer "Start Wendrel when I sign in" && sleep 1 &&
        click_next &&
        wait_for 30 bash -c "! kill -0 $installer_pid 2>/dev/null" && wait "$installer_pid"
}

window_shown() {
    wait_for 60 xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1
}

window_gone() {
    wait_for 30 bash -c "! xdotool search --name '^$caption\$' >/dev/null 2>&1"
}

check "an install through the installer's pages" install_through_pages
check "every page reads \"Wendrel $version\" along its bottom (${unbranded_pages[*]:-})" \
    test "${#unbranded_pages[@]}" -eq 0
check "with the sign-in box ticked, writes the Run value" starts_at_sign_in
check "the finish page's \"Run Wendrel\", ticked as it comes, starts the program" window_shown
check "the list of installed programs names it" test "$(reg_value "$uninstall_key" DisplayName)" = Wendrel
check "an uninstall while the program it started runs" uninstall
check "closes the program first" window_gone
check "and leaves nothing behind" test ! -e "$install_dir"
check "nor a Run value" test -z "$(reg_value "$run_key" Wendrel)"
wine reg delete "$settings_key" /f >/dev/null 2>&1

echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
