// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/commandline.h"

#include "document/licence.h"

#include <array>
#include <string_view>

namespace quillary {

namespace {

// The options that QApplication (Qt 6.4, xcb and offscreen) removes from
// argv, each also written with two dashes.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "display", "name", "visual", "style", "stylesheet",
    "session"};
// These stand alone, so only the option itself is passed over.
constexpr std::array<std::string_view, 7> kQtFlags = {
    "reverse", "widgetcount", "nograb", "dograb", "testability", "qdevel", "qdebug"};
// The '=' belongs to the prefix: "-style=fusion" matches here and takes one argument, while a bare
// "-style" matches the first table and takes the next argument as well.
constexpr std::array<std::string_view, 3> kQtOptionsWithJoinedValue = {"qmljsdebugger=", "style=", "stylesheet="};

template<std::size_t N>
bool contains(const std::array<std::string_view, N> &names, std::string_view name)
{
    for (std::string_view candidate : names) {
        if (candidate == name)
            return true;
    }
    return false;
}

// How many arguments a Qt option at argv[i] takes up: 0 when it is none.
int qtOptionLength(std::string_view argument)
{
    // The length test also guards the read of argument[1] below; a lone "-" is no Qt option.
    if (argument.size() < 2 || argument[0] != '-')
        return 0;
    // "-style" and "--style" both leave "style"; "--" leaves an empty name, which matches no entry
    // and gives 0.
    std::string_view name = argument.substr(argument[1] == '-' ? 2 : 1);
    // The answer is 2 even when the value is missing at the end of argv; the caller's loop bound
    // then ends the parsing.
    if (contains(kQtOptionsWithValue, name))
        return 2;
    if (contains(kQtFlags, name))
        return 1;
    for (std::string_view prefix : kQtOptionsWithJoinedValue) {
        if (name.substr(0, prefix.size()) == prefix)
            return 1;
    }
    return 0;
}

CommandLine answer(StartAction action)
{
    CommandLine result;
    result.action = action;
    return result;
}

// "--export" followed by the `count` arguments at `rest`.
CommandLine exportAnswer(int count, char **rest)
{
    // The count is tested first, so rest[0] is not read when too little follows: "--export pdf
    // a.qlet" has a count of 2 and is rejected.
    const std::optional<ExportFormat> format = count >= 3 ? exportFormatNamed(rest[0]) : std::nullopt;
    if (!format)
        return answer(StartAction::RejectExport);
    CommandLine result = answer(StartAction::ExportNote);
    result.exportFormat = *format;
    // Both names are taken unchecked, even with a leading dash; arguments after the third are
    // ignored.
    result.fileArgument = rest[1];
    result.exportOutput = rest[2];
    return result;
}

} // namespace

// Walks argv once. `open` is both the default answer and the record of whether the note file has
// been found; the other actions return from inside the loop as soon as they are recognised.
CommandLine parseCommandLine(int argc, char **argv, const PathExists &exists)
{
    CommandLine open;
    bool optionsEnded = false;
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        // The shell turns "" into an empty argument, which stands for none.
        if (argument.empty())
            continue;
        // This comes before the test for "--", so Qt's options are skipped after it too and are
        // never taken for the note file.
        if (const int length = qtOptionLength(argument)) {
            // The loop's own ++i counts the option: with "-platform" at 1, i becomes 2 here and 3
            // on the next round, past the value.
            i += length - 1;
            continue;
        }
        // A lone "-" is too short to be an option and is taken as a file name.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--") {
                optionsEnded = true;
                continue;
            }
            if (argument == "--help" || argument == "-h")
                return answer(StartAction::PrintHelp);
            if (argument == "--version" || argument == "-v")
                return answer(StartAction::PrintVersion);
            // For "quillary --export pdf a.qlet a.pdf", i is 1 and argc 5, so three arguments are
            // passed on. After a note file the word is ignored like other extra arguments.
            if (argument == "--export" && open.fileArgument.empty())
                return exportAnswer(argc - i - 1, argv + i + 1);
            if (argument == "--merge" && open.fileArgument.empty()) {
                CommandLine merge = answer(StartAction::MergeNotes);
                // Everything up to the end is copied, Qt's options included; the list is empty
                // when nothing follows.
                merge.mergeFiles.assign(argv + i + 1, argv + argc);
                return merge;
            }
            // A note may well be called "-notes.qlet".
            if (open.fileArgument.empty() && !exists(std::string(argument))) {
                CommandLine rejection = answer(StartAction::RejectOption);
                rejection.rejectedOption = argument;
                return rejection;
            }
        }
        // Past the note file only help and the version still count.
        if (open.fileArgument.empty())
            open.fileArgument = argument;
    }
    // The action is still OpenWindow here, with an empty fileArgument when no note was named.
    return open;
}

// The export formats are spelled out here and again in exportRejectionText(), so a change to them
// belongs in both.
std::string usageText()
{
    return "Usage: quillary [OPTION]... [NOTE-FILE]\n"
           "Edit a note divided into named sections: NOTE-FILE, or a new note.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "  --export FORMAT NOTE-FILE OUT\n"
           "                 write the note to OUT as FORMAT (pdf, html, md or txt)\n"
           "                 and exit, without a window\n"
           "  --             end of options: the next argument is the note file\n"
           "  --merge BASE OURS THEIRS [PATH]\n"
           "                 merge two notes grown from BASE by sections into OURS, as\n"
           "                 git's merge driver; exit 0 when clean, 1 with conflicts\n"
           "                 (both versions kept), 2 when a file cannot be read or written\n"
           "\n"
           "Qt's own options, such as -platform NAME and -style NAME, work as well.\n"
           "The function keys and the files are described in quillary(1).\n";
}

std::string versionText(const std::string &version)
{
    return "Quillary " + version + "\nCopyright (C) " + kCopyrightHolder + "\nLicense " + kLicenceId + ": " + kLicenceName + " <"
        + kLicenceUrl + ">.\nThis is free software: you are free to change and redistribute it.\n"
                        "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string rejectionText(const std::string &option)
{
    return "quillary: unknown option '" + option + "'\nTry 'quillary --help'.\n";
}

std::string exportRejectionText()
{
    return "quillary: --export takes a format (pdf, html, md or txt), the note file and the file to write\n"
           "Try 'quillary --help'.\n";
}

// The literals are joined at compile time, so QUILLARY_VERSION must be a string literal.
// versionText() builds the same first line separately; keep the two alike.
std::string versionLine()
{
    return "Quillary " QUILLARY_VERSION;
}

} // namespace quillary
