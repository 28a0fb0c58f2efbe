#include "document/commandline.h"

namespace quillary {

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
