// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/notecounts.h"

#include "document/sectionmove.h"

namespace quillary {

// Keeps a slot for each section, empty until counted. Inserts, removals and moves shift the slots
// along with the sections, so a count stays with its text; total fills the empty slots and adds
// up.
void NoteCounts::reset(std::size_t count)
{
    m_sections.assign(count, std::nullopt);
}

void NoteCounts::inserted(int index)
{
    m_sections.insert(m_sections.begin() + index, std::nullopt);
}

void NoteCounts::removed(int index)
{
    m_sections.erase(m_sections.begin() + index);
}

void NoteCounts::moved(int from, int to)
{
    moveSectionWithin(m_sections, from, to);
}

void NoteCounts::linesReplaced(int index)
{
    m_sections.at(std::size_t(index)).reset();
}

// The slots must match `sections` one for one, as they are indexed without a check.
TextCounts NoteCounts::total(const SectionList &sections)
{
    TextCounts total;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!m_sections[i])
            m_sections[i] = countLines(sections[i].Lines);
        total += *m_sections[i];
    }
    return total;
}

TextCounts countLines(const std::vector<std::string> &lines)
{
    TextCounts counts;
    for (const std::string &line : lines)
        counts += countLine(line);
    return counts;
}

} // namespace quillary
