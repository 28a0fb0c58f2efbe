#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Quillary for release in build-package/ and makes the Debian package
# there, then prints the package's path, alone on standard output; all else
# goes to the error stream.
#   scripts/package.sh           only make it
#   scripts/package.sh install   make it and install it with apt-get
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" package >&2
out="$root/build-package"
# Debian's own build flags, with every hardening it offers.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Built for the prefix the package puts it in, so it knows when it runs installed.
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build "$out" -- -j"$(nproc)" >&2
# One package in the folder: the one just made.
rm -f "$out"/quillary_*.deb
(cd "$out" && cpack -G DEB) >&2
package=$(echo "$out"/quillary_*.deb)
if [ "${1:-}" = install ]; then
    apt-get install "$package" >&2
fi
echo "$package"
