// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/section.h"
#include "fileio/textcounts.h"

#include <optional>
#include <vector>

namespace quillary {

// The words and characters of a note's sections, each section counted once
// and kept until it changes, so that the note's total costs no scan of its
// text while only the editor changes. Told of every change to the sections
// as the view is (noteview.h); a section nobody counted yet is counted when
// the total is next asked for.
class NoteCounts
{
public:
    // The note now holds `count` sections, none counted.
    void reset(std::size_t count);
    void inserted(int index);
    void removed(int index);
    void moved(int from, int to);
    void linesReplaced(int index);

    // The total of `sections`, which the calls above have followed.
    TextCounts total(const SectionList &sections);

private:
    std::vector<std::optional<TextCounts>> m_sections;
};

// The words and characters of `lines`, line breaks not counted.
TextCounts countLines(const std::vector<std::string> &lines);

} // namespace quillary
