// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes are some settings file: reading must never fail, and writing one
// key must change nothing but that key's line (or add lines) and read back.
//
// Input: "<section>\x01<key>\x01<value>\0<file bytes>"; without a NUL the
// whole input is the file and a fixed key is written.
#include "placement/inifile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_inifile: %s\n", what);
        std::abort();
    }
}

std::string_view nextField(std::string_view &rest)
{
    const auto end = rest.find('\x01');
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const auto nul = input.find('\0');
    std::string_view names = nul == std::string_view::npos ? std::string_view("TfrmMain\x01NormPos\x01" "1,2,3,4")
                                                           : input.substr(0, nul);
    const std::string_view file = nul == std::string_view::npos ? input : input.substr(nul + 1);
    const std::string_view section = nextField(names);
    const std::string_view key = nextField(names);
    const std::string_view value = names;

    (void)quillary::readProfileString(file, section, key);

    std::string written;
    try {
        written = quillary::writeProfileString(file, section, key, value);
    } catch (const std::invalid_argument &) {
        return 0; // names or a value that could not be read back; refused, as it should be
    }

    // Reading ignores blanks around a value, so only the trimmed value comes back.
    const auto first = value.find_first_not_of(" \t\r");
    const std::string_view trimmed =
        first == std::string_view::npos ? std::string_view() : value.substr(first, value.find_last_not_of(" \t\r") - first + 1);
    require(quillary::readProfileString(written, section, key) == std::string(trimmed),
            "the written key does not read back");

    // What the write did not change is the file's own bytes: a common start
    // and end that leave at most the inside of one line of the old file.
    std::size_t prefix = 0;
    const std::size_t limit = std::min(file.size(), written.size());
    while (prefix < limit && file[prefix] == written[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < limit - prefix && file[file.size() - 1 - suffix] == written[written.size() - 1 - suffix])
        ++suffix;
    const std::string_view dropped = file.substr(prefix, file.size() - prefix - suffix);
    require(dropped.find('\n') == std::string_view::npos, "the write changed more than one line");
    return 0;
}
