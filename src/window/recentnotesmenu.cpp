// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/recentnotesmenu.h"

#include "placement/inifile.h"
#include "editor/bytetext.h"

#include <QToolButton>

#include <cstdio>
#include <exception>

namespace quillary {

RecentNotesMenu::RecentNotesMenu(QToolButton *button)
    : QMenu(button)
    , m_button(button)
{
    setObjectName(QStringLiteral("mnuRecentNotes"));
    m_button->setPopupMode(QToolButton::DelayedPopup);
    // Built only when it opens: which notes are gone is checked then, not at
    // start-up or at every open and save.
    connect(this, &QMenu::aboutToShow, this, &RecentNotesMenu::showNotes);
}

void RecentNotesMenu::load(const IniFile &settings)
{
    m_iniFileName = settings.path();
    m_notes = readRecentNotes(settings);
    attachToButton();
}

void RecentNotesMenu::noteUsed(const std::string &path)
{
    const std::string absolute = absoluteNotePath(path, currentFolder());
    // Read again first: another window of the program may have added notes since.
    try {
        IniFile file(m_iniFileName);
        const RecentNotes kept = readRecentNotes(file);
        const RecentNotes notes = withRecentNote(kept, absolute);
        if (notes != kept) {
            writeRecentNotes(file, notes);
            file.flush();
        }
        m_notes = notes;
    } catch (const std::exception &error) {
        m_notes = withRecentNote(m_notes, absolute);
        std::fprintf(stderr, "quillary: recent notes not kept: %s\n", error.what());
    }
    attachToButton();
}

void RecentNotesMenu::showNotes()
{
    clear();
    for (const std::string &note : m_notes) {
        QString text = decodeBytes(note);
        QAction *entry = addAction(text.replace(QLatin1Char('&'), QLatin1String("&&")));
        entry->setEnabled(noteFileExists(note));
        connect(entry, &QAction::triggered, this, [this, note] { Q_EMIT noteChosen(note); });
    }
}

void RecentNotesMenu::attachToButton()
{
    // Without notes there is nothing to hold the button down for.
    m_button->setMenu(m_notes.empty() ? nullptr : this);
}

} // namespace quillary
