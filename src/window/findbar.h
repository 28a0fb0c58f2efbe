// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/notesearch.h"

#include <QFrame>
#include <QTextCursor>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace quillary {

class NoteDocument;
class NoteEditor;
class SectionListBox;

// Find, below the editor: a one-line field, Previous and Next, "Match case" and
// "Whole words", and where the search stands ("3 of 12"). It searches the
// note's sections as stored, with the editor's text in place of the section
// it belongs to, and the list shows how many matches each section holds.
// A match in another section is reached through the note, which loads it.
// Opened for replacing, a second row holds the replacement, Replace (the
// selected match, then on to the next) and Replace All (every section's
// lines as one step of the note's undo, and the editor's text as an edit
// of its own). Names are found but never replaced: renaming is a command.
class FindBar : public QFrame
{
    Q_OBJECT

public:
    FindBar(NoteDocument &document, NoteEditor *editor, SectionListBox *list, QWidget *parent);

    // Shows the bar with its field focused and the field's text selected;
    // without the replace row, or with it.
    void open();
    void openReplace();
    // The note or the editor's text changed: search again shortly, while shown.
    void noteChanged();
    void findNext();
    void findPrevious();
    void replaceCurrent();
    void replaceAll();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hides the bar, drops its marks in the list and gives the editor the keyboard.
    void dismiss();
    void openWith(bool replacing);
    void search();
    TextSearcher searcher() const;
    // `inclusive`: a match that begins where the last one was left counts.
    void move(Direction direction, bool inclusive = false);
    // Whether the editor's selection is the match moved to last.
    bool currentMatchIsSelected();
    QTextCursor cursorOf(const SearchHit &hit);
    // Views into the editor's text and into `window`, which keeps its window's paragraphs.
    EditorText editorText(std::vector<std::string> &window) const;
    void selectInEditor(const SearchHit &hit);
    void showCounts(const std::vector<std::size_t> &counts);
    void showStatus();

    NoteDocument &m_document;
    NoteEditor *m_editor;
    SectionListBox *m_list;
    QLineEdit *m_field;
    QPushButton *m_previous;
    QPushButton *m_next;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWords;
    QLabel *m_status;
    QWidget *m_replaceRow;
    QLineEdit *m_replaceField;
    QPushButton *m_replace;
    QPushButton *m_replaceAll;
    QLabel *m_replaceStatus;
    // Edits come in bursts; a big note is searched again once they pause.
    QTimer *m_refresh;

    NoteSearchResult m_result;
    // Where the match moved to last begins; steps go on from there.
    std::optional<NotePlace> m_current;
};

} // namespace quillary
