#!/usr/bin/env bash
# Builds the Debian package of the program: the program alone, without the tests, in its own
# build folder, then the package with CPack. Installs missing Debian packages first (as root).
#   WENDREL_PACKAGE_BUILD_DIR  the build folder (build-package), where the .deb is left
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

build_dir=${WENDREL_PACKAGE_BUILD_DIR:-build-package}
# shellcheck disable=SC2086 # the extra arguments are words on purpose
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWENDREL_BUILD_TESTS=OFF \
    ${WENDREL_CMAKE_ARGS:-}
cmake --build "$build_dir"
(cd "$build_dir" && cpack -G DEB)
echo "Package: $(ls "$build_dir"/wendrel_*.deb)"
