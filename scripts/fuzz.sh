#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and fuzzes the note reader for a
# bounded time, starting from the committed seed corpus.
#   scripts/fuzz.sh [build-folder]      (default: build-fuzz in the repository)
#   FUZZ_SECONDS=300 scripts/fuzz.sh    (default: 30 seconds)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQUILLARY_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_notefile

# New inputs go to a scratch corpus so the committed seeds stay small.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/tests/fuzz/corpus/* "$corpus"/

log="$build/fuzz_notefile.log"
status=0
"$build/tests/fuzz/fuzz_notefile" -max_total_time="$seconds" -artifact_prefix="$build/" \
    "$corpus" >"$log" 2>&1 || status=$?

if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "fuzz: crash (exit $status); reproducer in $build/crash-* or see $log" >&2
    exit 1
fi
runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
echo "fuzz: ${runs:-?} runs, no crash"
