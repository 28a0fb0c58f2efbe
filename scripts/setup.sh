#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Quillary needs that are missing, then
# configures and builds it in build/. Quick when everything is in place.
#   scripts/setup.sh run    what building and running needs
#   scripts/setup.sh test   that, plus what the tests need (the package's too)
#   scripts/setup.sh package  what building the Debian package needs; builds nothing
set -euo pipefail

purpose=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# unicode-data holds CaseFolding.txt, from which the build makes find's case folding.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-qpa-plugins libxcb1-dev fonts-dejavu-core
          unicode-data)
# Spell checking goes through Enchant, with the user's own dictionaries.
packages+=(libenchant-2-dev)
if [ "$purpose" = test ]; then
    # The test framework, a real X server, a window manager and a hand on its
    # keyboard for the end-to-end tests, clang's libFuzzer, the tools that make
    # file faults that also fail for root, and locale sources for the regional
    # time format.
    packages+=(libgtest-dev xvfb xdotool x11-utils openbox python3 python3-xlib clang libclang-rt-14-dev e2fsprogs
               util-linux mount locales)
    # pdftotext, which reads back the PDF files the program prints and exports.
    packages+=(poppler-utils)
    # git, which merges notes through the program in the merge driver's test.
    packages+=(git)
    # Checks of the installed tree: the launcher, the software-centre entry,
    # the MIME database and the manual page; and of the Debian package, which
    # the test command builds, installs and removes again.
    packages+=(desktop-file-utils appstream shared-mime-info man-db lintian)
    # The dictionary the spelling tests check in.
    packages+=(hunspell-en-us)
fi
if [ "$purpose" = package ] || [ "$purpose" = test ]; then
    # dpkg-shlibdeps, which finds the library packages the program needs.
    packages+=(dpkg-dev)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
fi

if [ "$purpose" = package ]; then
    exit 0
fi
# Starting the program needs only the program; the tests and benchmarks are
# built for the test command.
testing=$([ "$purpose" = test ] && echo ON || echo OFF)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$testing" >/dev/null
cmake --build "$root/build" -- -j"$(nproc)"
