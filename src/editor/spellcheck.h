// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/speller.h"

#include <QObject>
#include <QTimer>

#include <string>
#include <vector>

class QMenu;
class QTextCursor;

namespace quillary {

class NoteEditor;

// Underlines the misspelt words of the text in view, checked through
// Enchant a moment after the last edit, scroll or resize (typing checks
// nothing), and offers suggestions, "Add to dictionary" and "Ignore" in the
// editor's context menu on a misspelt word. It never changes the text but
// through the user's choice of a suggestion, which is an edit like typing.
class SpellCheck : public QObject
{
    Q_OBJECT

public:
    explicit SpellCheck(NoteEditor *editor);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The installed dictionaries' language tags.
    std::vector<std::string> languages() const { return m_speller.languages(); }
    // False when no dictionary is installed for `tag`: nothing is underlined then.
    bool setLanguage(const std::string &tag);
    const std::string &language() const { return m_speller.language(); }
    bool hasDictionary() const { return m_speller.hasDictionary(); }

    // Underlines the misspelt words in view now.
    void checkView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleCheck();
    // The misspelt word at `position` of the viewport; null when there is none.
    QTextCursor misspeltWordAt(QPoint position) const;
    void offerCorrections(QMenu *menu, QPoint position);

    NoteEditor *m_editor;
    Speller m_speller;
    bool m_enabled = true;
    QTimer m_pause;
};

} // namespace quillary
