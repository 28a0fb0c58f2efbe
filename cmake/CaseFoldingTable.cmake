# SPDX-License-Identifier: GPL-3.0-or-later
# Writes Unicode's simple case folding (the C and S lines of CaseFolding.txt,
# which map one code point to one) as a C++ table sorted by code point.
#   cmake -DINPUT=CaseFolding.txt -DOUTPUT=casefoldingtable.inc -P CaseFoldingTable.cmake
file(STRINGS "${INPUT}" version LIMIT_COUNT 1 REGEX "^# CaseFolding-.*\\.txt")
file(STRINGS "${INPUT}" lines REGEX "^[0-9A-F]+; [CS]; [0-9A-F]+;")
if(NOT lines)
    message(FATAL_ERROR "${INPUT} holds no simple case foldings")
endif()
string(REGEX REPLACE "^# " "" version "${version}")
list(TRANSFORM lines REPLACE "^([0-9A-F]+); [CS]; ([0-9A-F]+);.*$" "    {0x\\1, 0x\\2},")
list(JOIN lines "\n" body)
file(WRITE "${OUTPUT}.new" "// Generated from ${INPUT} (${version}); do not edit.\n${body}\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
