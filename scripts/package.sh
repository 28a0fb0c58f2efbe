#!/usr/bin/env bash
# Builds Quillary for release in build-package/ and makes the Debian package
# there: build-package/quillary_<version>_<arch>.deb.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" package
out="$root/build-package"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" -- -j"$(nproc)"
(cd "$out" && cpack -G DEB)
ls "$out"/quillary_*.deb
