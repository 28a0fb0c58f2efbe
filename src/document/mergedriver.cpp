// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mergedriver.h"

#include "document/notefileio.h"
#include "document/notemerge.h"
#include "fileio/ioerror.h"

#include <new>
#include <utility>

namespace quillary {

namespace {

// Merges three note files from the command line and turns the outcome into an exit code and a
// report. All three are read before anything is written, so a failed read leaves OURS as it was.
// The merged note is saved even with conflicts, and the report then has a line for each.
std::string quoted(const std::string &name)
{
    return '"' + name + '"';
}

// Looks names up in the merged sections, where both versions stand when both sides changed or
// added one; theirsCopy is used in those two cases alone.
std::string conflictLine(const NoteMerge &merge, const NoteConflict &conflict)
{
    const std::string &name = merge.sections[conflict.section].Name;
    switch (conflict.kind) {
    case NoteConflict::Kind::BothChanged:
        return "section " + quoted(name) + " changed on both sides; theirs follows as "
            + quoted(merge.sections[conflict.theirsCopy].Name);
    case NoteConflict::Kind::BothAdded:
        return "section " + quoted(name) + " added on both sides; theirs follows as "
            + quoted(merge.sections[conflict.theirsCopy].Name);
    case NoteConflict::Kind::DeletedInOurs:
        return "section " + quoted(name) + " deleted in ours and changed in theirs; kept";
    case NoteConflict::Kind::DeletedInTheirs:
        return "section " + quoted(name) + " deleted in theirs and changed in ours; kept";
    }
    return {};
}

} // namespace

int runMergeDriver(const std::vector<std::string> &files, std::string &report)
{
    if (files.size() < 3 || files.size() > 4) {
        report = "quillary: --merge needs BASE OURS THEIRS [PATH]\nTry 'quillary --help'.\n";
        return kMergeFailed;
    }
    const std::string &shownPath = files.size() == 4 ? files[3] : files[1];
    const std::string prefix = "quillary: " + shownPath + ": ";
    // Names the file being worked on, so that the catch below can tell which one failed; it must
    // be set before each read or write.
    std::string step = files[0];
    try {
        const SectionList base = readNoteFile(files[0]);
        step = files[1];
        SectionList ours = readNoteFile(files[1]);
        step = files[2];
        SectionList theirs = readNoteFile(files[2]);
        const NoteMerge merge = mergeNotes(&base, std::move(ours), std::move(theirs));
        step = files[1];
        saveNoteFile(files[1], merge.sections);
        for (const NoteConflict &conflict : merge.conflicts)
            report += prefix + conflictLine(merge, conflict) + "\n";
        return merge.clean() ? kMergeClean : kMergeConflicts;
    } catch (const IoError &error) {
        // Assigned, not appended: an error replaces whatever the report held.
        report = "quillary: " + step + ": " + errorBoxText(error.what()) + "\n";
    } catch (const std::bad_alloc &) {
        report = prefix + "out of memory\n";
    }
    return kMergeFailed;
}

} // namespace quillary
