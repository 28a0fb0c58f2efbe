#pragma once

#include <string>

namespace quillary {

// The folder where the program keeps what it must not lose and cannot put
// beside a note: $XDG_STATE_HOME/quillary, by default
// ~/.local/state/quillary. Made with mode 0700, with any missing parents,
// when absent. Throws IoError when it cannot be made.
std::string stateFolder();

// Makes `folder` with mode 0700 unless it exists; throws IoError when it
// cannot be made or is not a folder.
void makePrivateFolder(const std::string &folder);
// The same for `folder` and each missing folder above it.
void makePrivateFolders(const std::string &folder);

} // namespace quillary
