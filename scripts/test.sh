#!/usr/bin/env bash
# Sets up and builds Quillary, then runs every test: a short fuzzing run of
# the note reader, then the unit, widget and end-to-end tests (the latter
# under a private X server).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" test
# ctest plays the editor's differential test for a minute; fuzz.sh's
# longer run on new seeds is for `scripts/fuzz.sh` by hand.
FUZZ_SECONDS=${FUZZ_SECONDS:-30} FUZZ_EDITOR_SECONDS=0 bash "$root/scripts/fuzz.sh" "$root/build-fuzz"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"
