// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct str_enchant_broker;
struct str_enchant_dict;

namespace quillary {

// Words checked through Enchant, as UTF-8: the user's own providers,
// dictionaries and personal word lists, shared with their other programs.
// Enchant finds the personal lists in ENCHANT_CONFIG_DIR, else in
// $XDG_CONFIG_HOME/enchant.
class Speller
{
public:
    Speller();
    ~Speller();
    Speller(const Speller &) = delete;
    Speller &operator=(const Speller &) = delete;

    // The language tags of the installed dictionaries, sorted, each once.
    std::vector<std::string> languages() const;
    // Checks with the dictionary of `tag` from now on; false, and no
    // dictionary, when none is installed for it.
    bool setLanguage(const std::string &tag);
    const std::string &language() const { return m_language; }
    bool hasDictionary() const { return m_dictionary != nullptr; }

    // Whether the dictionary, the personal list or an ignored word knows
    // `word`; true without a dictionary.
    bool isCorrect(std::string_view word) const;
    // The dictionary's proposals for `word`, best first.
    std::vector<std::string> suggestions(std::string_view word) const;
    // Puts `word` into the user's personal list of the language, for good.
    void addToPersonalList(std::string_view word);
    // Takes `word` as correct in every language until the program ends.
    void ignore(std::string_view word);

private:
    str_enchant_broker *m_broker;
    str_enchant_dict *m_dictionary = nullptr;
    std::string m_language;
    std::unordered_set<std::string> m_ignored;
    // The words of the visible text are checked again after every pause;
    // most of them were seen before.
    mutable std::unordered_map<std::string, bool> m_known;
};

} // namespace quillary
