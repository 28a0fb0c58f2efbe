// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/speller.h"

#include <enchant.h>

#include <algorithm>

namespace quillary {

namespace {

// A generous bound on what a dictionary is asked about: the visible text is
// checked after every pause, and a long word list is no use to anybody.
constexpr std::size_t knownWordsLimit = 50000;

// Enchant calls this once per dictionary during enchant_broker_list_dicts; `data` is the vector
// that languages() passed in, and the tag is copied into it.
void collectTag(const char *tag, const char *, const char *, const char *, void *data)
{
    static_cast<std::vector<std::string> *>(data)->emplace_back(tag);
}

} // namespace

Speller::Speller()
    : m_broker(enchant_broker_init())
{
}

Speller::~Speller()
{
    // The dictionary belongs to the broker, so it has to be released first.
    if (m_dictionary)
        enchant_broker_free_dict(m_broker, m_dictionary);
    enchant_broker_free(m_broker);
}

std::vector<std::string> Speller::languages() const
{
    std::vector<std::string> tags;
    enchant_broker_list_dicts(m_broker, collectTag, &tags);
    std::sort(tags.begin(), tags.end());
    // unique() drops only neighbouring repeats, hence the sort before it: en, de, en becomes de,
    // en, en and then de, en.
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    return tags;
}

bool Speller::setLanguage(const std::string &tag)
{
    if (m_dictionary)
        enchant_broker_free_dict(m_broker, m_dictionary);
    m_dictionary = tag.empty() ? nullptr : enchant_broker_request_dict(m_broker, tag.c_str());
    // Kept even when no dictionary was found, so language() tells what was asked for, not what was
    // loaded.
    m_language = tag;
    // The remembered verdicts came from the previous dictionary; m_ignored stays, as it holds for
    // every language.
    m_known.clear();
    return m_dictionary != nullptr;
}

bool Speller::isCorrect(std::string_view word) const
{
    if (!m_dictionary || word.empty())
        return true;
    std::string key(word);
    if (m_ignored.count(key) != 0)
        return true;
    const auto known = m_known.find(key);
    if (known != m_known.end())
        return known->second;
    // 0: found; negative: the provider failed, which is no reason to underline.
    const bool correct = enchant_dict_check(m_dictionary, word.data(), ssize_t(word.size())) != 1;
    // The 50001st distinct word empties the whole cache and is then stored alone; dropped words
    // are simply asked about again.
    if (m_known.size() >= knownWordsLimit)
        m_known.clear();
    m_known.emplace(std::move(key), correct);
    return correct;
}

std::vector<std::string> Speller::suggestions(std::string_view word) const
{
    std::vector<std::string> result;
    if (!m_dictionary || word.empty())
        return result;
    size_t count = 0;
    char **list = enchant_dict_suggest(m_dictionary, word.data(), ssize_t(word.size()), &count);
    if (!list)
        return result;
    // Copies the strings, since the next call frees Enchant's list.
    result.assign(list, list + count);
    enchant_dict_free_string_list(m_dictionary, list);
    return result;
}

void Speller::addToPersonalList(std::string_view word)
{
    if (!m_dictionary || word.empty())
        return;
    enchant_dict_add(m_dictionary, word.data(), ssize_t(word.size()));
    // Without this a remembered "wrong" would outlive the addition, and the word would stay
    // underlined.
    m_known.erase(std::string(word));
}

void Speller::ignore(std::string_view word)
{
    m_ignored.emplace(word);
    m_known.erase(std::string(word));
}

} // namespace quillary
