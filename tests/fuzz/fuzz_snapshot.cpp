// Any bytes either read as a snapshot or are refused with a reason; reading
// never crashes, and a snapshot that was read writes back to the same bytes.
// Each input is also read sealed with its right closing checksum, so that
// mutations reach the body's reader instead of stopping at the checksum.
#include "document/snapshotfile.h"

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
    quillary::NoteSnapshot snapshot;
    std::string error;
    if (!quillary::readSnapshot(bytes, snapshot, error)) {
        require(!error.empty(), "refused without a reason");
        return;
    }
    require(error.empty(), "a reason given for a snapshot that was read");
    require(quillary::writeSnapshot(snapshot) == bytes, "a snapshot that was read writes back differently");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    check(bytes);
    check(std::string(bytes) + "end " + quillary::snapshotChecksum(bytes) + "\n");
    return 0;
}
