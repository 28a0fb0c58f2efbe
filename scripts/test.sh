#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up and builds Quillary, then runs every test: a short fuzzing run of
# the note reader, then the unit, widget and end-to-end tests (the latter
# under a private X server), then the Debian package's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test
# ctest plays the editor's differential test briefly; fuzz.sh plays it for
# longer when run by hand.
FUZZ_SECONDS=${FUZZ_SECONDS:-30} FUZZ_EDITOR_SECONDS=0 bash "$root/scripts/fuzz.sh" "$root/build-fuzz"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"
# The package, from its own Release build: lintian's verdict, then installed,
# run and removed in a mount namespace of its own.
package=$(bash "$root/scripts/package.sh")
/usr/bin/python3 "$root/tests/package/test_package.py" "$package"
