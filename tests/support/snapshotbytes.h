// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/legacysnapshotchecksum.h"
#include "document/snapshotfile.h"

#include <optional>
#include <string>

namespace quillary {

// A snapshot's bytes taken apart: the head's key lines but the body's
// size, and the body but its closing line.
struct Parts {
    std::string keys;
    std::string body;
};

inline Parts partsOf(const std::string &good)
{
    const std::size_t keys = good.find('\n', good.find('\n') + 1) + 1;
    const std::size_t check = good.find("\ncheck ") + 1;
    const std::size_t bodyKey = good.rfind("body ", check);
    const std::size_t body = good.find('\n', check) + 1;
    return {good.substr(keys, bodyKey - keys), good.substr(body, good.size() - 21 - body)};
}

// `keys` and `body` framed as the writer frames them: the head's size, the
// body's (`bodySize` when given) and both checksums right, so that only
// what a test changed is wrong.
inline std::string framed(const std::string &keys, const std::string &body, std::optional<std::size_t> bodySize = {})
{
    const std::string allKeys = keys + "body " + std::to_string(bodySize.value_or(body.size() + 21)) + "\n";
    std::string head = "quillary-snapshot 2\nhead " + std::to_string(allKeys.size()) + "\n" + allKeys;
    head += "check " + snapshotChecksum(head) + "\n";
    const std::string content = head + body;
    return content + "end " + snapshotChecksum(content) + "\n";
}

// The same as a snapshot of the first version, which had no head and kept
// whether the note was saved.
inline std::string firstVersion(const Parts &parts)
{
    std::string keys = parts.keys;
    keys.insert(keys.find("accepted "), "saved 0\n");
    const std::string content = "quillary-snapshot 1\n" + keys + parts.body;
    return content + "end " + legacySnapshotChecksum(content) + "\n";
}

} // namespace quillary
