#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// The tokens of a whole command line, token 0 being the program. Bytes 1 to
// 32 separate tokens; double quotes group separators into a token and are
// dropped; an empty pair of quotes before a token is no token. There is no
// escape character. A NUL byte ends the line.
std::vector<std::string> splitCommandLine(std::string_view commandLine);

// Token 1 of the command line, the note to open; empty when there is none.
std::string commandLineArgument(std::string_view rawCommandLine);

// The note to open when the shell has already split the line: the first
// non-empty argument after the program name, empty when there is none.
std::string argumentFromArgv(int argc, char **argv);

} // namespace quillary
