// SPDX-License-Identifier: GPL-3.0-or-later
// Rewriting the editor's text in place, as replacing does: the paragraphs
// outside the window as bytes, those in it as one edit of the document.
#include "editor/breakmarks.h"
#include "editor/bytetext.h"
#include "editor/noteeditor.h"

#include <QScopedValueRollback>
#include <QTextBlock>

namespace quillary {

bool NoteEditor::rewriteParagraphs(const ParagraphRewrite &rewrite)
{
    const bool windowed = isWindowed();
    const bool before = m_before.rewrite(rewrite);
    const bool outside = m_after.rewrite(rewrite) || before;
    bool inside = false;
    {
        const QScopedValueRollback<bool> quiet(m_programChange, true);
        if (windowed)
            document()->setUndoRedoEnabled(false);
        QTextCursor cursor(document());
        std::string rewritten;
        // Read in one pass; only a block that changes is looked up.
        const std::vector<std::string> paragraphs = windowParagraphs();
        for (std::size_t number = 0; number < paragraphs.size(); ++number) {
            if (!rewrite(paragraphs[number], rewritten))
                continue;
            const QTextBlock block = document()->findBlockByNumber(int(number));
            if (!inside)
                cursor.beginEditBlock();
            inside = true;
            cursor.setPosition(block.position());
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            cursor.insertText(editorTextFromBytes(rewritten));
        }
        if (inside)
            cursor.endEditBlock();
        if (windowed)
            document()->setUndoRedoEnabled(true);
    }
    if (!outside && !inside)
        return false;
    if (outside) {
        // A caret waiting outside may stand past the end of its new text.
        forgetParkedCaret();
        syncSectionBar();
        scheduleBreakFill();
    }
    Q_EMIT changed();
    return true;
}

void NoteEditor::replaceSelection(std::string_view bytes)
{
    unpark();
    userEdit([&] { insertPlainText(escapeUserBreakMarks(decodeBytes(bytes))); }, false);
}

} // namespace quillary
