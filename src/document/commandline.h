#pragma once

#include <functional>
#include <string>

namespace quillary {

enum class StartAction { OpenWindow, PrintHelp, PrintVersion, RejectOption };

// What the command line asks for at start.
struct CommandLine {
    StartAction action = StartAction::OpenWindow;
    std::string fileArgument;   // OpenWindow: the note to open, empty for none
    std::string rejectedOption; // RejectOption: the option as given
};

using PathExists = std::function<bool(const std::string &path)>;

// Reads argv as the shell split it. "--help"/"-h" and "--version"/"-v" ask
// for text instead of a window wherever they stand before "--", which ends
// the options; the first other non-empty argument is the note file and the
// rest are ignored. An argument before the note file that starts with '-'
// and names no existing path is an unknown option. The
// options that QApplication takes for itself (such as "-platform NAME") are
// passed over with their values wherever they stand, as Qt does, so the
// result is the same before and after QApplication has removed them.
CommandLine parseCommandLine(int argc, char **argv, const PathExists &exists);

// The text of --help.
std::string usageText();

// What an unknown option prints on the error stream.
std::string rejectionText(const std::string &option);

// The first line of --version: the program's name and version.
std::string versionLine();

// The licence the program is given under, as its notice reads.
inline constexpr char kLicenceNotice[] =
    "This program is free software: you can redistribute it and/or modify it under the terms of the GNU "
    "General Public License as published by the Free Software Foundation, either version 3 of the License, "
    "or (at your option) any later version.";

} // namespace quillary
