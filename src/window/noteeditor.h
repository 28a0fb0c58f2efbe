#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <string>
#include <vector>

namespace quillary {

// The section editor. It counts and reads its lines as they are displayed
// (a wrapped paragraph is several lines), appends lines at the end whatever
// the caret position, and raises changed() for every edit by the user and
// for appended lines, but never when the program empties it.
class NoteEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit NoteEditor(QWidget *parent = nullptr);

    // The displayed lines as bytes; a line break at the very end of the
    // text starts no further line, so an empty editor has none.
    std::vector<std::string> lines() const;

    // Appends each line on a line of its own: after a text that is empty or
    // ends with a line break comes the line and a break, otherwise a break
    // and the line. Raises changed() once for the whole batch.
    void appendLines(const std::vector<std::string> &lines);

    void clearText();

    // The text split at its line breaks, not where it wraps, as bytes; no
    // break after the last entry, so an empty editor is one empty entry.
    std::vector<std::string> textLines() const;
    // Shows exactly the text that textLines() gave; raises changed() once.
    void restoreText(const std::vector<std::string> &text);

Q_SIGNALS:
    void changed();
    void entered();
    void keyReleased(int key);

protected:
    // The editor breaks overlong words with marks of its own (see
    // breakmarks.h): they never leave it, and text coming in gets them.
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Runs an edit of the user's, then brings the marks of the blocks it
    // changed up to date and takes the caret off any mark.
    void userEdit(const std::function<void()> &edit, bool backwards, bool oneUndoStep);
    bool nearLongWord() const;
    void remarkBlocks(int from, int to);
    void stepOffMarks(bool backwards);

    bool m_programChange = false;
    bool m_userEdit = false;
    bool m_edited = false;
    bool m_revealCursorOnShow = false;
};

} // namespace quillary
