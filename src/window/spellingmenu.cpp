// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/spellingmenu.h"

#include "editor/spellcheck.h"
#include "placement/inifile.h"
#include "placement/settingswrite.h"

#include <QActionGroup>

namespace quillary {

namespace {

// The language to check in when the user has chosen none; the program's
// own texts are in English.
std::string defaultLanguage()
{
    // Empty when the environment names no language.
    const std::string language = languageOfEnvironment();
    return language.empty() ? "en_US" : language;
}

} // namespace

SpellingMenu::SpellingMenu(SpellCheck &check, QWidget *parent)
    : QMenu(parent)
    , m_check(check)
{
    setObjectName(QStringLiteral("mnuSpelling"));
    // Built when it opens: dictionaries may have come or gone meanwhile.
    connect(this, &QMenu::aboutToShow, this, [this] { showLanguages(m_check.languages()); });
}

void SpellingMenu::load(const IniFile &settings)
{
    // Kept because choose() later writes to this same file.
    m_iniFileName = settings.path();
    m_settings = readSpellingSettings(settings);
    // Only the checker gets the default. m_settings.language stays empty, so turning checking on
    // or off later does not pass the default off as the user's choice.
    m_check.setLanguage(m_settings.language.empty() ? defaultLanguage() : m_settings.language);
    m_check.setEnabled(m_settings.enabled);
}

void SpellingMenu::showLanguages(const std::vector<std::string> &languages)
{
    clear();
    // clear() deletes the entries but not their group, which is a child of the menu and would pile
    // up with each opening.
    delete m_languageGroup;
    // The return for an empty list comes before a new group is made; a stale pointer would be
    // deleted again at the next opening.
    m_languageGroup = nullptr;
    QAction *enabled = addAction(tr("Check spelling"));
    enabled->setObjectName(QStringLiteral("spellEnabled"));
    enabled->setCheckable(true);
    // Set before connecting, so that filling the menu does not count as a choice and write the
    // file.
    enabled->setChecked(m_check.isEnabled());
    connect(enabled, &QAction::toggled, this, [this](bool on) {
        SpellingSettings settings = m_settings;
        settings.enabled = on;
        choose(settings);
    });
    addSeparator();
    if (languages.empty()) {
        addAction(tr("No dictionaries installed"))->setEnabled(false);
        return;
    }
    if (!m_check.hasDictionary())
        addAction(tr("No dictionary for %1").arg(QString::fromStdString(m_check.language())))->setEnabled(false);
    // One of them is checked, as radio buttons show it.
    m_languageGroup = new QActionGroup(this);
    for (const std::string &language : languages) {
        QAction *entry = addAction(QString::fromStdString(language));
        m_languageGroup->addAction(entry);
        entry->setCheckable(true);
        // With no dictionary for the language in use, no entry is checked and the notice above
        // tells why.
        entry->setChecked(m_check.hasDictionary() && language == m_check.language());
        // triggered comes only for the entry the user picks; toggled would also come for the one
        // the group unchecks.
        connect(entry, &QAction::triggered, this, [this, language] {
            SpellingSettings settings = m_settings;
            settings.language = language;
            choose(settings);
        });
    }
}

void SpellingMenu::choose(const SpellingSettings &settings)
{
    // Compared before m_settings is replaced. While no language is chosen both sides are empty,
    // and the checker keeps the default that load() gave it.
    if (settings.language != m_settings.language)
        m_check.setLanguage(settings.language);
    m_check.setEnabled(settings.enabled);
    m_settings = settings;
    keepInSettingsFile(m_iniFileName, "spelling settings",
                       [&](IniFile &file) { writeSpellingSettings(file, settings); });
}

} // namespace quillary
