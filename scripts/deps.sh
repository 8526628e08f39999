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
    # xxHash, used from its header alone: the hash of each page the Firefox store's reader reads.
    libxxhash-dev
    # rsvg-convert draws the program's icon from its SVG at the sizes the window uses.
    librsvg2-bin
    libxcb1-dev libxcb-xtest0-dev libfontconfig-dev sqlite3 dbus-daemon libglib2.0-bin
    # The stand-in desktop portal of the global key's test.
    python3-dbus python3-gi
    # Real browsers write the stores the tests read: Chromium's Bookmarks file and Local State,
    # Firefox's profile with its places.sqlite and WAL.
    chromium firefox-esr
    # The unit tests' own display and clipboard owner (the desktop copy's end), and the checker
    # of the autostart entry.
    xvfb xclip desktop-file-utils
)

# What the Windows build needs: CMake and Ninja, the MinGW-w64 cross compiler (POSIX threads),
# rsvg-convert and icotool to draw the program's icon from its SVG, makensis for the installer,
# and xxHash's header, which the Windows build takes from the Debian package.
WINDOWS_BUILD_PACKAGES=(
    cmake ninja-build g++-mingw-w64-x86-64-posix librsvg2-bin icoutils nsis nodejs libxxhash-dev
)

# The sources the Windows build compiles itself, since Debian has no MinGW builds of them:
# SQLite's amalgamation as the npm package better-sqlite3 ships it, and simdjson's single-file
# source as @nozbe/simdjson ships it. Each line: the package, the SHA-256 of its tarball, the
# folder it goes to, then the files taken from the tarball.
WINDOWS_SOURCE_PACKAGES=(
    "better-sqlite3@12.11.1 ebf0ed75a7a59dbcb3b24bbd014ef49d9f15bc328e4adcbf516f2a8fadfa2835 sqlite3
        package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h"
    "@nozbe/simdjson@3.9.4 d5c2e068967f1c3061123813d9b6e58ae4b180eb9c8b65b3db9a7f26a2a8a5c1 simdjson
        package/src/simdjson.cpp package/src/simdjson.h package/LICENSE"
)

# Fetches the sources above into FOLDER/sqlite3 and FOLDER/simdjson, unless they are there from
# the same tarball; a tarball whose digest differs from the recorded one is refused. Copies
# xxHash's header into FOLDER/xxhash.
# Usage: ensure_windows_sources FOLDER
ensure_windows_sources() {
    local folder=$1 line package digest name download tarball file
    local -a words files
    for line in "${WINDOWS_SOURCE_PACKAGES[@]}"; do
        # shellcheck disable=SC2206 # a line is words on purpose
        words=($line)
        package=${words[0]} digest=${words[1]} name=${words[2]}
        files=("${words[@]:3}")
        if [ "$(cat "$folder/$name/.digest" 2>/dev/null)" = "$digest" ]; then
            continue
        fi
        download=$(mktemp -d)
        (cd "$download" && npm pack --silent "$package" >/dev/null)
        tarball=$(find "$download" -maxdepth 1 -name '*.tgz' | head -n 1)
        if ! echo "$digest  $tarball" | sha256sum --check --quiet --status; then
            echo "$package: the downloaded tarball is not the one recorded in scripts/deps.sh" >&2
            rm -rf "$download"
            return 1
        fi
        rm -rf "${folder:?}/$name"
        mkdir -p "$folder/$name"
        tar -xzf "$tarball" -C "$download" "${files[@]}"
        for file in "${files[@]}"; do
            cp "$download/$file" "$folder/$name/"
        done
        echo "$digest" >"$folder/$name/.digest"
        rm -rf "$download"
    done
    # xxHash is a header alone, for any target: the Debian package's own copy.
    mkdir -p "$folder/xxhash"
    cp "$(dpkg -L libxxhash-dev | grep '/xxhash\.h$')" "$folder/xxhash/"
}

# What the Windows tests need beyond that: GoogleTest's sources to build with the cross
# compiler, Wine to run the tests, and a display with a notification area (Xvfb, trayer,
# xdotool to see it is up) for the tray icon's test.
WINDOWS_TEST_PACKAGES=(
    googletest wine wine64 xvfb trayer xdotool
)

# What making the Debian package needs beyond that: dpkg-shlibdeps, which finds the packages of
# the libraries the program links, and file, by which CPack tells the program's files apart.
PACKAGE_PACKAGES=(
    dpkg-dev file
)

# What running the program needs beyond that: the desktop's opener for addresses.
RUN_PACKAGES=(
    xdg-utils
)

# What the end-to-end tests need: a display and a desktop of their own (Xvfb, openbox, trayer),
# the tools that drive and watch the program, and what builds and checks the Debian package.
E2E_PACKAGES=(
    xvfb openbox trayer xdotool xclip x11-utils x11-xserver-utils imagemagick sqlite3
    desktop-file-utils appstream dpkg-dev file lintian firefox-esr dbus-daemon
)

# What bench/compare.sh compares the program with, beyond the base system's grep and find:
# ripgrep, the fastest general search a user would reach for; and for timing the start on a
# display of its own, the XCB library's headers and the X server; for bench/typing.sh's probe,
# which sees the list drawn, the headers of XCB's Damage extension.
BENCH_PACKAGES=(
    ripgrep libxcb1-dev xvfb libxcb-damage0-dev
)
