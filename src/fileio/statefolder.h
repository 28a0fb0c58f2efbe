// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/filedescriptor.h"
#include "fileio/ioerror.h"

#include <string>

namespace quillary {

// The folders where the program keeps what nobody else may see or change
// must belong to this user and be writable by nobody else, also where their
// path is a symbolic link to them: another user who may write there could
// swap a file we write for a link to one of ours. One that is not is
// refused with an UnsafeFolderError naming it, and nothing is read or
// written there.
class UnsafeFolderError : public IoError {
public:
    using IoError::IoError;
};

// The base folder that an XDG variable of value `variable` names: the
// variable when it holds an absolute path (a relative one counts as unset,
// as the desktop conventions ask), else `underHome` in `home`, for an
// absolute `home` only; empty when neither is.
std::string xdgBaseFolder(const std::string &variable, const std::string &home, const std::string &underHome);

// The program's folder "quillary" under the base folder that an XDG
// variable of value `variable` names: the variable when it holds an
// absolute path (a relative one counts as unset, as the desktop conventions
// ask), else `underHome` in `home`, for an absolute `home` only (never a
// folder under the root or the working folder); empty when neither is.
std::string xdgAppFolder(const std::string &variable, const std::string &home, const std::string &underHome);

// The user's home folder: $HOME, else the one the system's user database
// names; empty when neither is known.
std::string homeFolder();

// The folder where the program keeps what it must not lose and cannot put
// beside a note: $XDG_STATE_HOME/quillary, by default
// ~/.local/state/quillary. Made with mode 0700, with any missing parents,
// when absent. Throws IoError when it cannot be made or is refused.
std::string stateFolder();
// Where that folder is, without making or checking it: for messages.
std::string stateFolderPath();

// Makes `folder` with mode 0700 unless it exists; throws IoError when it
// cannot be made, is not a folder or is refused.
void makePrivateFolder(const std::string &folder);
// The same for `folder` and each missing folder above it; the folders above
// that exist already are taken as they are.
void makePrivateFolders(const std::string &folder);

// The existing folder `folder` opened for reading, after it passed the test
// above; throws IoError.
Fd openPrivateFolder(const std::string &folder);

// Throws UnsafeFolderError naming `path` when the open folder `fd` belongs
// to another user or others may write to it.
void requirePrivateFolder(int fd, const std::string &path);

} // namespace quillary
