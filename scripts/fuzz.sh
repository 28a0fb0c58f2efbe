#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and fuzzes each byte reader (the
# note file, the settings file and the recovery snapshot), the note
# search and the three-way merge of notes for a bounded time, starting
# from the committed seed corpus; then, when the widget tests are built in
# build/, plays the editor's differential test on seeds of the moment, for
# longer than ctest plays it from its first seed.
#   scripts/fuzz.sh [build-folder]      (default: build-fuzz in the repository)
#   FUZZ_SECONDS=300 scripts/fuzz.sh    (default: 30 seconds for each reader)
#   FUZZ_EDITOR_SECONDS=600 ...         (default: 300; 0 skips the editor)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
editor_seconds=${FUZZ_EDITOR_SECONDS:-300}

# Optimised, so that the bounded time covers more inputs; with the debug
# information a crash's stack names its lines.
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQUILLARY_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_notefile fuzz_inifile fuzz_notesearch fuzz_snapshot fuzz_notemerge

# New inputs go to scratch corpora so the committed seeds stay small.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for reader in notefile inifile notesearch snapshot notemerge; do
    corpus="$scratch/$reader"
    mkdir "$corpus"
    cp "$root/tests/fuzz/corpus/$reader"/* "$corpus"/
    log="$build/fuzz_$reader.log"
    status=0
    "$build/tests/fuzz/fuzz_$reader" -max_total_time="$seconds" -artifact_prefix="$build/" \
        "$corpus" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log" >&2
        echo "fuzz $reader: crash (exit $status); reproducer in $build/crash-* or see $log" >&2
        exit 1
    fi
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
    echo "fuzz $reader: ${runs:-?} runs, no crash"
done

editor_test="$root/build/tests/test_editordifferential"
if [ "$editor_seconds" -gt 0 ] && [ -x "$editor_test" ]; then
    seed=$(( (RANDOM << 15 | RANDOM) + 1 ))
    echo "fuzz editor: seeds from $seed for $editor_seconds s"
    QT_QPA_PLATFORM=offscreen QUILLARY_EDITOR_DIFF_SECONDS="$editor_seconds" QUILLARY_EDITOR_DIFF_SEED="$seed" \
        "$editor_test" --gtest_brief=1
fi
