#pragma once

#include <string>

namespace quillary {

// The note to open when the shell has already split the line: the first
// non-empty argument after the program name, empty when there is none.
std::string argumentFromArgv(int argc, char **argv);

} // namespace quillary
