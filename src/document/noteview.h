// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notemerge.h"
#include "document/section.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillary {

// Whoever shows the note: a list with one item per section, item i for
// section i, whose selection is the active section, and an editor holding
// the text of the section loaded last. The note says what happened to it;
// the view decides how to show that. None of the notifications raises an
// event back into the note, except where it says so.
class NoteView
{
public:
    virtual ~NoteView() = default;

    // The active section: the selected list item, -1 when none is selected.
    // Only the user moves it, except where a notification below says so.
    virtual int selectedIndex() const = 0;
    // The editor's text as it displays it, one entry per displayed line.
    virtual std::vector<std::string> editorLines() const = 0;
    // The editor's text split at its line breaks, as editorRestored takes it.
    virtual std::vector<std::string> editorText() const = 0;
    virtual bool editorIsEmpty() const = 0;

    // The whole list was replaced by `sections`; `selected` is the active
    // section afterwards, -1 for none.
    virtual void sectionsReset(const SectionList &sections, int selected) = 0;
    // A section was added at `index`; the same section stays active.
    virtual void sectionInserted(int index, const std::string &name) = 0;
    // The note made section `index` the active one.
    virtual void sectionSelected(int index) = 0;
    // Section `index` has a new name; the same section stays active.
    virtual void sectionRenamed(int index, const std::string &name) = 0;
    // Section `index` is gone and no section is active afterwards: the note
    // removes only the active section, and a neighbour is not what the user chose.
    virtual void sectionRemoved(int index) = 0;
    // Section `from` now stands at `to`, the others closing up behind it; the
    // moved section is the active one afterwards.
    virtual void sectionMoved(int from, int to) = 0;
    // Section `index` holds other lines: the editor's were accepted into it.
    // Undo and redo tell sectionsReset instead.
    virtual void sectionLinesReplaced(int) {}

    // The editor now shows exactly `lines`. Showing at least one line counts
    // as an edit: the view reports it once through NoteDocument::editorChanged.
    virtual void editorLoaded(const std::vector<std::string> &lines) = 0;
    // `line` was added as the editor's new last line; reported as an edit
    // through NoteDocument::editorChanged.
    virtual void lineAppended(const std::string &line) = 0;
    // The editor now shows exactly `text`: its entries joined by line breaks,
    // none after the last. Reported as one edit through NoteDocument::editorChanged.
    virtual void editorRestored(const std::vector<std::string> &text) = 0;
    // The editor is empty; that is not an edit.
    virtual void editorCleared() = 0;

    // The editor now holds the text of section `index`, -1 for none. Told at
    // every load, and when a removal moves or drops the loaded section.
    virtual void loadedSectionChanged(int index) = 0;
    // The note was just read from or written to `path`, as the caller named it.
    virtual void noteFileUsed(const std::string &path) = 0;

    // The file name, the flags or the active section may have changed. While
    // no section is active and none is loaded the view empties its editor,
    // without an edit.
    virtual void stateChanged() = 0;

    // The note in `path` was merged into this one (NoteDocument::mergeFromFile),
    // told after the sections were reset to the merged note; `conflicts`
    // are the sections that both sides changed differently.
    virtual void noteMerged(const std::string &, const std::vector<NoteConflict> &) {}

    // Nothing is to be told of the note's file as it is now: just opened or
    // saved by the note, a change by another program ignored by the user, or
    // no file at all. A view that does not watch the file has nothing to do.
    virtual void fileStateKnown() {}

    // The steps of opening and saving, which take seconds on a big note.
    enum class FileStep { Reading, Showing, Saving };
    // Step `step` on the note file `path` has begun. Until fileStepsEnded()
    // every notification belongs to it: Reading is followed by Showing, in
    // which the view is told of the note it now shows. A view that shows
    // progress may repaint meanwhile, but must let no input reach the note.
    virtual void fileStepBegun(FileStep, const std::string &) {}
    // Reading or Saving has come to `done` bytes of the file's `total`.
    virtual void fileStepProgress(std::uint64_t, std::uint64_t) {}
    // Done or failed; a failure is reported only afterwards.
    virtual void fileStepsEnded() {}
};

} // namespace quillary
