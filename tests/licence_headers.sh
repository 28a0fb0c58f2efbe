#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists every source, build and script file of the project that does not
# name its licence in an SPDX line near its top; fails when there is one.
set -euo pipefail
root=${1:?the top folder of the project}
cd "$root"

ours() {
    find src tests bench tools scripts cmake packaging resources .ci CMakeLists.txt -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.py' -o -name '*.sh' -o -name '*.cmake' \
        -o -name CMakeLists.txt -o -path '.ci/*' \) -print0
}

missing=0
while IFS= read -r -d '' file; do
    top=$(head -n 3 "$file")
    if [[ $top != *'SPDX-License-Identifier: GPL-3.0-or-later'* ]]; then
        echo "no licence line: $file"
        missing=1
    fi
done < <(ours)
exit "$missing"
