// SPDX-License-Identifier: GPL-3.0-or-later
// The displayed lines of the paragraphs outside the editor's window: each
// laid out as the document would lay it out, and where it breaks remembered
// with its bytes, so that the next reading cuts the bytes without a layout.
// What is not known yet is learnt in short slices while the editor is idle.
#include "editor/noteeditor.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <climits>
#include <utility>

namespace quillary {

namespace {

// A slice of learning breaks leaves keys and paints waiting no longer than this.
constexpr qint64 kSliceMs = 10;
// Longer paragraphs take a slice's time alone; only lines() lays them out.
constexpr std::size_t kLongestLearnt = std::size_t(16) << 10;

} // namespace

LayoutSettings NoteEditor::layoutSettings() const
{
    // The viewport's width less the document's margins, as the blocks are laid out.
    const qreal width = viewport()->width() > 0 ? viewport()->width() - 2 * document()->documentMargin()
                                                : qreal(INT_MAX);
    return {document()->defaultFont(), document()->defaultTextOption(), width};
}

void NoteEditor::layOutAsBlocks(QTextLayout &layout) const
{
    layOutWith(layout, layoutSettings());
}

void NoteEditor::checkRememberedBreaks() const
{
    const LayoutSettings settings = layoutSettings();
    if (settings == m_breaksSettings)
        return;
    m_before.forgetBreaks();
    m_after.forgetBreaks();
    m_breaksSettings = settings;
}

void NoteEditor::appendDisplayedOutside(const LineStack &lines, bool fromTop, bool endsText,
                                        std::vector<std::string> &result) const
{
    Breaks breaks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t index = fromTop ? lines.size() - 1 - i : i;
        const std::string_view bytes = lines.at(index);
        if (endsText && i + 1 == lines.size() && bytes.empty())
            break;
        breaksOf(lines, index, breaks);
        appendPieces(bytes, breaks.data(), breaks.size(), result);
    }
}

std::size_t NoteEditor::displayedLineCountOutside(const LineStack &lines) const
{
    std::size_t count = 0;
    Breaks breaks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        breaksOf(lines, i, breaks);
        count += breaks.size() + 1;
    }
    return count;
}

void NoteEditor::breaksOf(const LineStack &lines, std::size_t index, Breaks &breaks) const
{
    if (!lines.breaksAt(index, breaks)) {
        breaks = displayedBreaks(lines.at(index), m_breaksSettings);
        lines.rememberBreaks(index, breaks);
    }
}

void NoteEditor::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        scheduleBreakFill(); // a new font wants new breaks
}

bool NoteEditor::knowsDisplayedLines() const
{
    checkRememberedBreaks();
    for (const LineStack *lines : {&m_before, &m_after}) {
        for (std::size_t i = 0; i < lines->size(); ++i) {
            if (!lines->knowsBreaks(i))
                return false;
        }
    }
    return true;
}

void NoteEditor::scheduleBreakFill()
{
    // Paragraphs may have come out of the window anywhere: one more whole walk.
    m_breakFillFound = true;
    if (m_breakFillPending || !isWindowed())
        return;
    m_breakFillPending = true;
    QTimer::singleShot(0, this, &NoteEditor::fillBreaks);
}

void NoteEditor::fillBreaks()
{
    m_breakFillPending = false;
    // A hidden editor's width is not yet the one it is shown at.
    if (!isWindowed() || !isVisible())
        return;
    const LayoutSettings before = m_breaksSettings;
    checkRememberedBreaks();
    if (before != m_breaksSettings)
        m_breakFillNext = 0;
    QElapsedTimer slice;
    slice.start();
    while (slice.elapsed() < kSliceMs) {
        // One walk over those before, then those after; the stacks may have
        // changed since the last slice, which only makes it look again.
        const std::size_t total = m_before.size() + m_after.size();
        if (m_breakFillNext >= total) {
            m_breakFillNext = 0;
            if (!std::exchange(m_breakFillFound, false))
                return; // a whole walk found nothing to learn
            continue;
        }
        const bool isBefore = m_breakFillNext < m_before.size();
        const LineStack &lines = isBefore ? m_before : m_after;
        const std::size_t index = isBefore ? m_breakFillNext : m_breakFillNext - m_before.size();
        ++m_breakFillNext;
        if (lines.knowsBreaks(index) || lines.at(index).size() > kLongestLearnt)
            continue;
        lines.rememberBreaks(index, displayedBreaks(lines.at(index), m_breaksSettings));
        m_breakFillFound = true;
    }
    m_breakFillPending = true;
    QTimer::singleShot(0, this, &NoteEditor::fillBreaks);
}

} // namespace quillary
