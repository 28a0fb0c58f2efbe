// SPDX-License-Identifier: GPL-3.0-or-later
// Rewriting the editor's text in place, as replacing does: the paragraphs
// outside the window as bytes, those in it as one edit of the document.
#include "editor/breakmarks.h"
#include "editor/bytetext.h"
#include "editor/noteeditor.h"

#include <QScopedValueRollback>
#include <QTextBlock>

namespace quillary {

namespace {

// Rewrites the paragraphs of `lines`; the others keep what is known of
// where they break. Nothing is copied until a paragraph changes.
bool rewriteStack(LineStack &lines, const NoteEditor::ParagraphRewrite &rewrite)
{
    std::string rewritten;
    std::size_t first = 0;
    while (first < lines.size() && !rewrite(lines.at(first), rewritten))
        ++first;
    if (first == lines.size())
        return false;
    LineStack result;
    std::vector<std::uint32_t> breaks;
    const auto keep = [&](std::size_t index) {
        result.push(lines.at(index));
        if (lines.breaksAt(index, breaks))
            result.rememberBreaks(index, breaks);
    };
    for (std::size_t i = 0; i < first; ++i)
        keep(i);
    result.push(rewritten);
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        if (rewrite(lines.at(i), rewritten))
            result.push(rewritten);
        else
            keep(i);
    }
    lines = std::move(result);
    return true;
}

} // namespace

bool NoteEditor::rewriteParagraphs(const ParagraphRewrite &rewrite)
{
    const bool windowed = isWindowed();
    const bool before = rewriteStack(m_before, rewrite);
    const bool outside = rewriteStack(m_after, rewrite) || before;
    bool inside = false;
    {
        const QScopedValueRollback<bool> quiet(m_programChange, true);
        if (windowed)
            document()->setUndoRedoEnabled(false);
        QTextCursor cursor(document());
        std::string rewritten;
        for (int number = 0; number < document()->blockCount(); ++number) {
            const QTextBlock block = document()->findBlockByNumber(number);
            if (!rewrite(bytesFromEditorText(block.text()), rewritten))
                continue;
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
        // The stacks are new, and count nothing yet.
        m_before.setCounting(isCounting());
        m_after.setCounting(isCounting());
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
