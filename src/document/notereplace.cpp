// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notereplace.h"

#include <utility>

namespace quillary {

// Rebuilds lines with their matches replaced and words the report about it. Each line is searched
// as it stands while the new text grows in a separate buffer, which replaceInSections then swaps
// into the note, keeping the old text for undo. The searched text must not be a view into that
// buffer, since it is cleared while the text is still being read.
std::size_t replaceMatches(std::string_view text, const TextSearcher &searcher, std::string_view replacement,
                           std::string &out)
{
    std::size_t count = 0;
    std::size_t copied = 0;
    for (auto match = searcher.find(text); match; match = searcher.find(text, match->offset + match->length)) {
        if (count++ == 0) {
            out.clear();
            out.reserve(text.size());
        }
        out.append(text.substr(copied, match->offset - copied)).append(replacement);
        copied = match->offset + match->length;
    }
    if (count > 0)
        out.append(text.substr(copied));
    return count;
}

NoteReplaceResult replaceInSections(SectionList &sections, int skipped, const TextSearcher &searcher,
                                    std::string_view replacement)
{
    NoteReplaceResult result;
    // Sized before the early return, so the counts can be indexed by section even when the needle
    // is empty.
    result.countPerSection.assign(sections.size(), 0);
    if (searcher.isEmpty())
        return result;
    std::string replaced;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        if (int(s) == skipped)
            continue;
        std::vector<std::string> &lines = sections[s].Lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t count = replaceMatches(lines[i], searcher, replacement, replaced);
            if (count == 0)
                continue;
            result.countPerSection[s] += count;
            result.count += count;
            // The old text goes to the step as it is, the new one takes its place.
            std::swap(lines[i], replaced);
            // After the swap the buffer holds the old text; exchange moves it into the step and
            // leaves an empty string for the next line.
            result.previous.push_back({int(s), i, std::exchange(replaced, {})});
        }
    }
    return result;
}

// 5, 2 and true give "5 replaced in 2 sections and the editor"; 2, 0 and true give "2 replaced in
// the editor".
std::string replaceSummary(std::size_t count, std::size_t sections, bool inEditorOfNoSection)
{
    std::string summary = std::to_string(count) + " replaced";
    if (sections > 0 || !inEditorOfNoSection)
        summary += " in " + std::to_string(sections) + (sections == 1 ? " section" : " sections");
    if (inEditorOfNoSection)
        summary += sections > 0 ? " and the editor" : " in the editor";
    return summary;
}

} // namespace quillary
