#include "document/commandline.h"

namespace quillary {

namespace {

bool isSeparator(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

} // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine)
{
    // The line comes from a C string: nothing after a NUL belongs to it.
    commandLine = commandLine.substr(0, commandLine.find('\0'));
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const std::size_t end = commandLine.size();
    for (;;) {
        // An empty pair of quotes among the separators is no token.
        while (i < end) {
            if (isSeparator(commandLine[i]))
                ++i;
            else if (commandLine[i] == '"' && i + 1 < end && commandLine[i + 1] == '"')
                i += 2;
            else
                break;
        }
        if (i == end)
            return tokens;
        std::string token;
        while (i < end && !isSeparator(commandLine[i])) {
            if (commandLine[i] == '"') {
                const std::size_t close = commandLine.find('"', i + 1);
                const std::size_t stop = close == std::string_view::npos ? end : close;
                token.append(commandLine.substr(i + 1, stop - i - 1));
                i = close == std::string_view::npos ? end : close + 1;
            } else {
                token.push_back(commandLine[i++]);
            }
        }
        tokens.push_back(std::move(token));
    }
}

std::string commandLineArgument(std::string_view rawCommandLine)
{
    std::vector<std::string> tokens = splitCommandLine(rawCommandLine);
    return tokens.size() > 1 ? std::move(tokens[1]) : std::string();
}

std::string argumentFromArgv(int argc, char **argv)
{
    // The shell turns "" into an empty argument, which stands for none.
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        if (argv[i][0] != '\0')
            return argv[i];
    }
    return std::string();
}

} // namespace quillary
