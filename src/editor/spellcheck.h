// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/speller.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QThread;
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
    // Off until setEnabled(true).
    explicit SpellCheck(NoteEditor *editor);
    ~SpellCheck() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The installed dictionaries' language tags.
    std::vector<std::string> languages() { return speller().languages(); }
    // Checks in `tag` from now on; nothing is underlined while no
    // dictionary is installed for it.
    void setLanguage(const std::string &tag);
    const std::string &language() const { return m_language; }
    bool hasDictionary() { return speller().hasDictionary(); }
    // Whether the dictionary is still being loaded, away from the window's
    // thread (a big one takes a few hundred milliseconds).
    bool isLoading() const { return m_loader != nullptr; }

    // Underlines the misspelt words in view now.
    void checkView();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool canCheck() const { return m_enabled && m_speller && m_speller->hasDictionary(); }
    void scheduleCheck();
    void pauseOver();
    // The speller, loaded here unless the loader has been or is at work.
    Speller &speller();
    void startLoading();
    void adoptLoaded();
    // The misspelt word at `position` of the viewport; null when there is none.
    QTextCursor misspeltWordAt(QPoint position) const;
    void offerCorrections(QMenu *menu, QPoint position);

    NoteEditor *m_editor;
    std::string m_language;
    bool m_enabled = false;
    std::unique_ptr<Speller> m_speller;
    // The loader's thread and what it made, which it alone touches until it has finished.
    QThread *m_loader = nullptr;
    std::unique_ptr<Speller> m_loaded;
    QTimer m_pause;
    QElapsedTimer m_lastActivity;
};

} // namespace quillary
