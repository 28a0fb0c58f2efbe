// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

namespace quillary {

// Told how far a long file step has come: `done` bytes of the `total`
// expected (a file that grows meanwhile may go past it). Called once when
// the step starts and then after each piece of a megabyte or so, never per
// line, so that a window can show progress without slowing the step. May be
// empty.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

} // namespace quillary
