// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/prompts.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace quillary {

// Answers the program's questions from queues filled by the test, and
// records every question asked. An unexpected question fails the test.
class ScriptedPrompts : public Prompts
{
public:
    struct Question {
        std::string kind;
        std::string text;
        std::string caption;
    };

    std::deque<bool> yesNoAnswers;
    std::deque<bool> yesNoDefaultNoAnswers;
    std::deque<Answer> yesNoCancelAnswers;
    std::deque<OverwriteAnswer> yesNoMergeAnswers;
    std::deque<std::optional<std::string>> textAnswers;
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    std::deque<std::optional<std::string>> exportAnswers;
    std::deque<std::optional<PrintPart>> printAnswers;
    // The parts a preview lays out, one after the other, as if the user
    // picked them; each is laid out on the window's printer.
    std::deque<std::vector<PrintPart>> previewParts;
    std::vector<Question> asked;
    // What was in the prompt's field when it was shown.
    std::vector<std::string> textPromptInitials;
    std::vector<AboutText> abouts;
    std::vector<KeyList> keyLists;
    std::deque<std::optional<std::string>> fontAnswers;
    // The font each font dialog started at.
    std::vector<std::string> fontInitials;

    bool askYesNo(const std::string &text, const std::string &caption) override
    {
        asked.push_back({"yesno", text, caption});
        return next(yesNoAnswers, false);
    }
    bool askYesNoDefaultNo(const std::string &text, const std::string &caption) override
    {
        asked.push_back({"yesnodefaultno", text, caption});
        return next(yesNoDefaultNoAnswers, false);
    }
    OverwriteAnswer askYesNoMerge(const std::string &text, const std::string &caption) override
    {
        asked.push_back({"yesnomerge", text, caption});
        return next(yesNoMergeAnswers, OverwriteAnswer::No);
    }
    Answer askYesNoCancel(const std::string &text, const std::string &caption) override
    {
        asked.push_back({"yesnocancel", text, caption});
        return next(yesNoCancelAnswers, Answer::Cancel);
    }
    std::optional<std::string> askText(const std::string &caption, const std::string &prompt,
                                       const std::string &initial) override
    {
        asked.push_back({"text", prompt, caption});
        textPromptInitials.push_back(initial);
        return next(textAnswers, std::optional<std::string>());
    }
    std::optional<std::string> openFileName() override
    {
        asked.push_back({"open", "", ""});
        return next(openAnswers, std::optional<std::string>());
    }
    std::optional<std::string> saveFileName() override
    {
        asked.push_back({"save", "", ""});
        return next(saveAnswers, std::optional<std::string>());
    }
    // Recorded as the format's name and the path suggested.
    std::optional<std::string> exportFileName(ExportFormat format, const std::string &suggested) override
    {
        asked.push_back({"export", suggested, exportFormatName(format)});
        return next(exportAnswers, std::optional<std::string>());
    }
    // Recorded with "section" in the text when the loaded section may be chosen.
    std::optional<PrintPart> askPrint(bool sectionLoaded) override
    {
        asked.push_back({"print", sectionLoaded ? "section" : "", ""});
        return next(printAnswers, std::optional<PrintPart>());
    }
    void showPrintPreview(bool sectionLoaded, const std::function<void(PrintPart)> &paint) override
    {
        asked.push_back({"preview", sectionLoaded ? "section" : "", ""});
        for (const PrintPart part : next(previewParts, std::vector<PrintPart>()))
            paint(part);
    }
    void showError(const std::string &text, const std::string &caption) override
    {
        asked.push_back({"error", text, caption});
    }

    // Shown at once, answering nothing: the texts are kept for the test.
    void showAbout(const AboutText &about) override
    {
        asked.push_back({"about", about.version, about.caption});
        abouts.push_back(about);
    }
    void showKeys(const KeyList &keys) override
    {
        asked.push_back({"keys", "", ""});
        keyLists.push_back(keys);
    }

    std::optional<std::string> chooseFont(const std::string &initial) override
    {
        asked.push_back({"font", "", ""});
        fontInitials.push_back(initial);
        return next(fontAnswers, std::optional<std::string>());
    }

    std::vector<std::string> errors() const
    {
        std::vector<std::string> texts;
        for (const Question &q : asked)
            if (q.kind == "error")
                texts.push_back(q.text);
        return texts;
    }

private:
    template<typename T>
    T next(std::deque<T> &answers, T fallback)
    {
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << asked.back().kind << " " << asked.back().text;
            return fallback;
        }
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace quillary
