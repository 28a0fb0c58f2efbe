// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/uniquename.h"

#include "fileio/ioerror.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace quillary {

// Draws 48-bit random numbers, has `nameFor` turn each into a name and offers that to `tryName`
// until one is taken, keeping no state between calls.
std::string takeUniqueName(const std::function<std::string(const std::string &hex)> &nameFor,
                           const std::function<int(const std::string &name)> &tryName, const std::string &path)
{
    std::random_device seed;
    std::mt19937_64 random(seed() ^ (std::uint64_t(::getpid()) << 32));
    for (int attempt = 0;; ++attempt) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        const std::string name = nameFor(hex);
        const int err = tryName(name);
        if (err == 0)
            return name;
        // EINTR is retried without limit, though it counts as an attempt; EEXIST is thrown from
        // attempt 100, the 101st try, on.
        if (err != EINTR && (err != EEXIST || attempt >= 100))
            throw ioErrorFromErrno(err, path);
    }
}

} // namespace quillary
