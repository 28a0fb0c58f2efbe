// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "placement/spellingsettings.h"

#include <QMenu>

class QActionGroup;

#include <string>
#include <vector>

namespace quillary {

class IniFile;
class SpellCheck;

// The application menu's spelling entries: "Check spelling" on or off, and
// the installed dictionaries' languages to choose from; with none
// installed, a quiet notice instead. Both choices live in the settings
// file, written at each change; a file that cannot be written costs the
// choice nothing but a line on stderr.
class SpellingMenu : public QMenu
{
    Q_OBJECT

public:
    SpellingMenu(SpellCheck &check, QWidget *parent);

    // Takes the choices from the settings file `settings`, as read; the
    // language follows the locale until the user chooses one.
    void load(const IniFile &settings);
    // Lists `languages` as the choice; done each time the menu opens.
    void showLanguages(const std::vector<std::string> &languages);

private:
    void choose(const SpellingSettings &settings);

    SpellCheck &m_check;
    std::string m_iniFileName;
    SpellingSettings m_settings;
    QActionGroup *m_languageGroup = nullptr;
};

} // namespace quillary
