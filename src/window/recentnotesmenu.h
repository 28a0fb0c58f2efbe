// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/recentnotes.h"

#include <QMenu>

#include <string>

class QToolButton;

namespace quillary {

class IniFile;

// The Open button's drop-down list of the notes opened or saved last, most
// recent first. Held down, the button shows it; a plain click still opens
// the dialog. The list lives in the settings file, written at each change;
// a file that cannot be written costs the list nothing but a line on
// stderr. Notes that are gone show greyed out and cannot be chosen.
class RecentNotesMenu : public QMenu
{
    Q_OBJECT

public:
    explicit RecentNotesMenu(QToolButton *button);

    // Takes the list from the settings file `settings`, as read.
    void load(const IniFile &settings);
    // The note was opened or saved under `path` (relative to the current
    // folder when not absolute): it goes first.
    void noteUsed(const std::string &path);
    const RecentNotes &notes() const { return m_notes; }

Q_SIGNALS:
    void noteChosen(const std::string &path);

private:
    void showNotes();
    void attachToButton();

    QToolButton *m_button;
    std::string m_iniFileName;
    RecentNotes m_notes;
};

} // namespace quillary
