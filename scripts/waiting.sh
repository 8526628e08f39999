# Shared by the test scripts: bounded waits, and the Windows folders of a Wine prefix's user.

# Polls until the command succeeds; false when the deadline (seconds) passes first.
# Usage: wait_for SECONDS COMMAND...
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# A Windows folder of the Wine prefix's user (APPDATA, LOCALAPPDATA, ...) as a Unix path.
# Usage: wine_user_folder NAME
wine_user_folder() {
    winepath -u "$(timeout 60 wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null
}
