# Shared by the project's scripts: installs the Debian packages that are missing, as root, or
# prints the line that would and stops.
# Usage: ensure_packages pkg...
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Missing packages. Install them with:"
        echo "  sudo apt-get install ${missing[*]}"
        exit 1
    fi
}

# What building and testing the program needs.
BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libicu-dev libsqlite3-dev libsimdjson-dev libjemalloc-dev qt6-base-dev libqt6svg6
    sqlite3 dbus-daemon
    # Real browsers write the stores the tests read: Chromium's Bookmarks file and Local State,
    # Firefox's profile with its places.sqlite and WAL.
    chromium firefox-esr
)

# What the Windows build needs: CMake and Ninja, the MinGW-w64 cross compiler (POSIX threads),
# rsvg-convert and icotool to draw the program's icon from its SVG, and makensis for the
# installer.
WINDOWS_BUILD_PACKAGES=(
    cmake ninja-build g++-mingw-w64-x86-64-posix librsvg2-bin icoutils nsis
)

# What the Windows tests need beyond that: GoogleTest's sources to build with the cross
# compiler, Wine to run the tests, and a display with a notification area (Xvfb, trayer,
# xdotool to see it is up) for the tray icon's test.
WINDOWS_TEST_PACKAGES=(
    googletest wine wine64 xvfb trayer xdotool
)

# What running the program needs beyond that: the desktop's opener for addresses.
RUN_PACKAGES=(
    xdg-utils
)

# What the end-to-end tests need: a display and a desktop of their own (Xvfb, openbox, trayer),
# the tools that drive and watch the program, and what builds and checks the Debian package.
E2E_PACKAGES=(
    xvfb openbox trayer xdotool xclip x11-utils x11-xserver-utils imagemagick sqlite3
    desktop-file-utils appstream dpkg-dev file firefox-esr
)

# What bench/compare.sh compares the program with, beyond the base system's grep and find:
# ripgrep, the fastest general search a user would reach for.
BENCH_PACKAGES=(
    ripgrep
)
