// SPDX-License-Identifier: GPL-3.0-or-later
// The words and characters of the editor's whole text: the window's blocks
// keep their own counts, the paragraphs outside it are counted as they go
// in and out of their stacks.
#include "editor/noteeditor.h"

#include "editor/blockcounts.h"
#include "editor/breakmarks.h"

#include <QTextBlock>

namespace quillary {

NoteEditor::~NoteEditor() = default;

void NoteEditor::setCounting(bool counting)
{
    if (counting == isCounting())
        return;
    m_before.setCounting(counting);
    m_after.setCounting(counting);
    m_blockCounts = counting ? std::make_unique<BlockCounts>(document()) : nullptr;
}

TextCounts NoteEditor::counts() const
{
    TextCounts counts;
    if (!isCounting())
        return counts;
    counts += m_before.counts();
    counts += m_blockCounts->total();
    counts += m_after.counts();
    return counts;
}

NoteEditor::CaretSpot NoteEditor::caretSpot() const
{
    const CaretPlaces places = caretPlaces();
    const Span shown = window();
    QString text;
    if (places.paragraph < shown.begin)
        text = editorTextFromBytes(m_before.at(std::size_t(places.paragraph)));
    else if (places.paragraph >= shown.end)
        text = editorTextFromBytes(m_after.fromTop(std::size_t(places.paragraph - shown.end)));
    else
        text = document()->findBlockByNumber(places.paragraph - shown.begin).text();
    // The column counts marks, which are no characters of the text.
    return {places.paragraph, countLine(bytesFromEditorText(text.left(places.column))).characters};
}

} // namespace quillary
