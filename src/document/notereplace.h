// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notehistory.h"
#include "document/notesearch.h"
#include "document/section.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// Every match of `searcher` in `text` replaced by `replacement`, into `out`:
// the matches are those a search finds in `text` as it is, so a replacement
// is never searched again. Bytes between matches are copied as they are.
// Returns how many matches were replaced; `out` is left alone when none were.
std::size_t replaceMatches(std::string_view text, const TextSearcher &searcher, std::string_view replacement,
                           std::string &out);

struct NoteReplaceResult {
    // The changed lines' texts before, in note order: what undo brings back.
    std::vector<ChangedLine> previous;
    std::vector<std::size_t> countPerSection;
    std::size_t count = 0;
};

// Replaces every match in the lines of `sections`, but not in section
// `skipped` (the one whose text the editor holds in place of its lines; -1
// for none). Names are left as they are: renaming is a command of its own.
NoteReplaceResult replaceInSections(SectionList &sections, int skipped, const TextSearcher &searcher,
                                    std::string_view replacement);

// What the find bar tells after a Replace All: "n replaced in k sections",
// "and the editor" when the editor's text of no section had matches too.
std::string replaceSummary(std::size_t count, std::size_t sections, bool inEditorOfNoSection);

} // namespace quillary
