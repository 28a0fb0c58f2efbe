// SPDX-License-Identifier: GPL-3.0-or-later
// Spell checking's settings: the language a locale name stands for, which
// locale variable counts, and the section they keep in the settings file.
#include "placement/inifile.h"
#include "placement/spellingsettings.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"

#include <gtest/gtest.h>

#include <map>

namespace quillary {
namespace {

// Checks how a language is picked for spell checking and how the choice is stored. Locale names go
// through languageOfLocale(), and sets of environment variables through languageOfEnvironment(),
// which gets a lookup function so that the real environment plays no part. The last two tests
// write a settings file into a temporary folder and read it back through a new IniFile, so they
// see what is on disk and not what an object remembers.
struct LocaleCase {
    const char *name;
    const char *locale;
    const char *language;
};

class LocaleLanguage : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguage, IsTheTagBeforeCodesetAndModifier)
{
    EXPECT_EQ(languageOfLocale(GetParam().locale), GetParam().language);
}

// The name is cut at the codeset's dot or the modifier's @, so de_AT.UTF-8@euro gives de_AT.
// C.UTF-8 is cut to C, which like POSIX names no language and gives an empty text.
INSTANTIATE_TEST_SUITE_P(Table, LocaleLanguage, testing::Values(
    LocaleCase{"language_and_territory", "en_US", "en_US"},
    LocaleCase{"with_codeset", "de_DE.UTF-8", "de_DE"},
    LocaleCase{"with_codeset_and_modifier", "de_AT.UTF-8@euro", "de_AT"},
    LocaleCase{"with_modifier_only", "sr_RS@latin", "sr_RS"},
    LocaleCase{"language_alone", "fr", "fr"},
    LocaleCase{"c_locale_names_no_language", "C", ""},
    LocaleCase{"c_utf8_names_no_language", "C.UTF-8", ""},
    LocaleCase{"posix_names_no_language", "POSIX", ""},
    LocaleCase{"nothing", "", ""}
), RowName());

struct EnvironmentCase {
    const char *name;
    std::map<std::string, std::string> variables;
    const char *language;
};

class EnvironmentLanguage : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentLanguage, ComesFromTheFirstVariableSet)
{
    const auto &variables = GetParam().variables;
    // Answers as getenv() does: null for a variable that is missing, an empty text for one that is
    // set to nothing. The pointer stays valid as long as the test's parameter.
    const auto read = [&](const char *name) -> const char * {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(languageOfEnvironment(read), GetParam().language);
}

// LC_ALL counts before LC_MESSAGES, and that before LANG. An empty variable passes the choice on,
// but C does not: it is an answer, namely no language.
INSTANTIATE_TEST_SUITE_P(Table, EnvironmentLanguage, testing::Values(
    EnvironmentCase{"lang_alone", {{"LANG", "pt_BR.UTF-8"}}, "pt_BR"},
    EnvironmentCase{"messages_before_lang", {{"LANG", "en_GB.UTF-8"}, {"LC_MESSAGES", "nl_NL.UTF-8"}}, "nl_NL"},
    EnvironmentCase{"all_before_messages", {{"LC_ALL", "it_IT"}, {"LC_MESSAGES", "nl_NL"}, {"LANG", "en_GB"}},
                    "it_IT"},
    EnvironmentCase{"an_empty_variable_is_not_set", {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "sv_SE"}},
                    "sv_SE"},
    EnvironmentCase{"c_in_front_hides_lang", {{"LC_ALL", "C"}, {"LANG", "sv_SE"}}, ""},
    EnvironmentCase{"none_set", {}, ""}
), RowName());

TEST(SpellingSettings, AreOffAndFollowTheLocaleWhenTheFileHasNone)
{
    TempFolder folder;
    const std::string path = (folder.path() / "quillbox.ini").string();
    writeBytes(path, "[TfrmMain]\r\nNormPos=1,2,3,4\r\n");
    EXPECT_EQ(readSpellingSettings(IniFile(path)), (SpellingSettings{false, ""}));
}

TEST(SpellingSettings, GoIntoASectionOfTheirOwnAndReadBack)
{
    TempFolder folder;
    const std::string path = (folder.path() / "quillbox.ini").string();
    const std::string before = "[TfrmMain]\r\nNormPos=1,2,3,4\r\n\r\n[RecentNotes]\r\nFile1=/a.qlet\r\n";
    writeBytes(path, before);
    for (const SpellingSettings &settings : {SpellingSettings{false, "de_DE"}, SpellingSettings{true, ""}}) {
        IniFile file(path);
        writeSpellingSettings(file, settings);
        // The new IniFile below reads the file, so the values must be on disk by then.
        file.flush();
        EXPECT_EQ(readSpellingSettings(IniFile(path)), settings);
    }
    // The second pass replaced the first one's values instead of adding keys or another section,
    // and the bytes before the section are unchanged.
    EXPECT_EQ(readBytes(path), before + "[Spelling]\r\nEnabled=1\r\nLanguage=\r\n");
}

} // namespace
} // namespace quillary
