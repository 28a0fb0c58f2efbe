// SPDX-License-Identifier: GPL-3.0-or-later
// The application menu's entries: each runs what its button or key runs.
#include "window/tfrmmain.h"

#include "document/about.h"
#include "document/keylist.h"
#include "document/prompts.h"
#include "window/appmenu.h"
#include "window/findbar.h"
#include "window/recentnotesmenu.h"
#include "window/viewoptions.h"
#include "window/spellingmenu.h"

#include <QToolButton>

namespace quillary {

// Fills the application menu in display order, so moving a call moves its entry. Entries with a
// toolbar button are tied to that button, while the rest carry a lambda that calls the window. The
// buttons, submenus and view options are handed over or used right here, so they must exist before
// this runs, whereas the find bar is only looked up when its entry is chosen.
void TfrmMain::addMenuEntries()
{
    m_menu->addButtonEntry(tr("&New"), btnNew, keys::newNote);
    m_menu->addButtonEntry(tr("&Open…"), btnOpen, keys::openNote);
    // The condition goes in as a function, so it can be asked again after the list of notes has
    // changed.
    m_menu->addSubmenu(m_recentNotes, tr("&Recent notes"), [this] { return !m_recentNotes->notes().empty(); });
    m_menu->addButtonEntry(tr("&Save"), btnSave, keys::save);
    m_menu->addButtonEntry(tr("Save &As…"), btnSaveAs, keys::saveAs);
    m_menu->addSubmenu(buildExportMenu(), tr("E&xport"), [] { return true; });
    m_menu->addCommandEntry(tr("&Print…"), keys::print, [this] { printNote(); });
    // A null key stands for a command without a keyboard shortcut.
    m_menu->addCommandEntry(tr("Print Pre&view"), nullptr, [this] { previewNote(); });
    m_menu->addSeparator();
    m_menu->addCommandEntry(tr("&Find…"), keys::find, [this] { findBar->open(); });
    m_menu->addCommandEntry(tr("R&eplace…"), keys::replace, [this] { findBar->openReplace(); });
    m_menu->addSeparator();
    m_menu->addSubmenu(m_viewOptions->zoomMenu(), tr("&Zoom"), [] { return true; });
    m_menu->addCommandEntry(tr("Fon&t…"), nullptr, [this] { m_viewOptions->chooseFont(m_prompts); });
    m_menu->addAction(m_viewOptions->statusLineEntry());
    m_menu->addSubmenu(m_spelling, tr("Spell &checking"), [] { return true; });
    m_menu->addSeparator();
    m_menu->addCommandEntry(tr("&Keyboard shortcuts"), nullptr, [this] { m_prompts.showKeys(keyList()); });
    m_menu->addCommandEntry(tr("A&bout Quillary"), nullptr, [this] { m_prompts.showAbout(aboutQuillary()); });
    m_menu->addSeparator();
    // Goes through closeEvent, so unsaved changes are asked about before the window closes.
    m_menu->addCommandEntry(tr("&Quit"), keys::quit, [this] { close(); });
}

} // namespace quillary
