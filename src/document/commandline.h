// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/noteexport.h"

#include <functional>
#include <string>
#include <vector>

namespace quillary {

enum class StartAction { OpenWindow, PrintHelp, PrintVersion, RejectOption, ExportNote, RejectExport, MergeNotes };

// What the command line asks for at start.
struct CommandLine {
    StartAction action = StartAction::OpenWindow;
    std::string fileArgument;   // OpenWindow: the note to open, empty for none
    std::string rejectedOption; // RejectOption: the option as given
    // ExportNote: the note is fileArgument, written as exportFormat to exportOutput.
    ExportFormat exportFormat = ExportFormat::Pdf;
    std::string exportOutput;
    std::vector<std::string> mergeFiles; // MergeNotes: the arguments after --merge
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
// "--export FORMAT NOTE OUT" before the note file takes the next three
// arguments as they are; fewer, or a format it does not know, is RejectExport.
// "--merge" before the note file takes every argument after it as the
// merge driver's files (mergedriver.h).
CommandLine parseCommandLine(int argc, char **argv, const PathExists &exists);

// The text of --help.
std::string usageText();

// The text of --version for the program's `version`: the name and version on
// the first line, then the copyright and the licence, as GNU programs do.
std::string versionText(const std::string &version);

// What an unknown option prints on the error stream.
std::string rejectionText(const std::string &option);

// What a wrong "--export" prints on the error stream.
std::string exportRejectionText();

// The first line of --version: the program's name and version.
std::string versionLine();

} // namespace quillary
