// Any bytes either read as a snapshot or are refused with a reason; reading
// never crashes, and a snapshot that was read writes back to the same bytes.
#include "document/snapshotfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_snapshot: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    quillary::NoteSnapshot snapshot;
    std::string error;
    if (!quillary::readSnapshot(bytes, snapshot, error)) {
        require(!error.empty(), "refused without a reason");
        return 0;
    }
    require(error.empty(), "a reason given for a snapshot that was read");
    require(quillary::writeSnapshot(snapshot) == bytes, "a snapshot that was read writes back differently");
    return 0;
}
