// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes either read as a snapshot or are refused with a reason; reading
// never crashes, a snapshot that was read writes back to the same bytes,
// and the summary of its head agrees with it.
// Each input is also read framed anew: its head's key lines and its body,
// as far as it has them, between a right head size, body size and both
// checksums, so that mutations reach the readers behind the checksums
// instead of stopping at them.
#include "document/snapshotfile.h"

#include "../support/snapshotbytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_snapshot: %s\n", what);
        std::abort();
    }
}

void check(std::string_view bytes)
{
    quillary::SnapshotSummary summary;
    std::string summaryError;
    const quillary::SummaryStep step = quillary::readSnapshotSummary(bytes, bytes.size(), summary, summaryError);
    require(step != quillary::SummaryStep::NeedMore, "more asked of a whole file");
    require((step == quillary::SummaryStep::Refused) == !summaryError.empty(), "a summary's reason out of place");

    quillary::NoteSnapshot snapshot;
    std::string error;
    if (!quillary::readSnapshot(bytes, snapshot, error)) {
        require(!error.empty(), "refused without a reason");
        return;
    }
    require(error.empty(), "a reason given for a snapshot that was read");
    if (step == quillary::SummaryStep::Read) {
        require(summary.takenAt == snapshot.state.takenAt && summary.fileName == snapshot.state.fileName
                    && summary.sectionCount == snapshot.sections.size(),
                "the summary differs from the snapshot");
        require(quillary::writeSnapshot(snapshot) == bytes, "a snapshot that was read writes back differently");
    } else {
        require(step == quillary::SummaryStep::NoHead, "a snapshot read whose head was refused");
    }
}

// Drops the line at the start of `bytes` when it begins with `word`.
void dropLine(std::string_view &bytes, std::string_view word)
{
    if (bytes.substr(0, word.size()) != word)
        return;
    const std::size_t end = bytes.find('\n');
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
}

// `bytes` taken as a snapshot of this version without the lines that
// frame its parts, which are written anew around them.
std::string framedAnew(std::string_view bytes)
{
    dropLine(bytes, "quillary-snapshot ");
    dropLine(bytes, "head ");
    const std::size_t check = bytes.find("\ncheck ");
    std::string_view keys = bytes.substr(0, check == std::string_view::npos ? bytes.size() : check + 1);
    std::string_view body = check == std::string_view::npos ? std::string_view() : bytes.substr(check + 1);
    dropLine(body, "check ");
    const std::size_t bodyKey = keys.rfind("body ");
    if (bodyKey != std::string_view::npos && (bodyKey == 0 || keys[bodyKey - 1] == '\n')
        && keys.find('\n', bodyKey) == keys.size() - 1)
        keys = keys.substr(0, bodyKey);
    const std::size_t end = body.rfind("end ");
    if (end != std::string_view::npos && (end == 0 || body[end - 1] == '\n'))
        body = body.substr(0, end);
    return quillary::framed(std::string(keys), std::string(body));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    check(bytes);
    check(framedAnew(bytes));
    return 0;
}
