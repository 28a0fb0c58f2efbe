// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quillary {

// What decides where the settings file lives.
struct SettingsFileFacts {
    std::string executablePath;  // absolute, as the system reports it for the running program
    std::string installedBinDir; // the bin folder of the prefix the program was built for; empty: none
    bool fileBesideExecutable = false; // a "quillbox.ini" already sits beside the executable
    bool folderWritable = true;  // the user may write the executable's folder
    std::string configHome;      // $XDG_CONFIG_HOME, empty when unset
    std::string home;            // the user's home folder (homeFolder()), empty when unknown
};

// "quillbox.ini" beside the executable, unless the program is installed. It
// is when no settings file sits beside it (one that does makes a portable
// set-up) and its folder is
//  - `installedBinDir`, the bin folder it was built for, or
//  - a folder where the system keeps installed programs, which nobody's
//    settings belong in: /usr/bin, /bin, /usr/sbin, /sbin, /usr/games, their
//    /usr/local counterparts, and any folder in /opt (add-on packages,
//    static by the Filesystem Hierarchy Standard), or
//  - a folder the user may not write, where no settings could be kept.
// An installed program keeps the file in the user's configuration folder,
// "$XDG_CONFIG_HOME/quillary/" (an absolute $XDG_CONFIG_HOME only), else
// "$HOME/.config/quillary/" (an absolute $HOME only), by the rule of the
// state folder (statefolder.h).
std::string settingsFileFor(const SettingsFileFacts &facts);

// settingsFileFor() with the facts of this process and its environment.
// Creates the configuration folder when the file is to live there; a folder
// that cannot be made shows up later as a settings file that cannot be
// written. Throws UnsafeFolderError when that folder belongs to another user
// or others may write to it (statefolder.h).
std::string settingsFileOfThisProgram(const std::string &executablePath, const std::string &installedBinDir);

} // namespace quillary
