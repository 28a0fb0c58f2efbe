// SPDX-License-Identifier: GPL-3.0-or-later
// What the window system is given as a title: every caption, however long
// the names in it, within what the window system takes.
#include "window/windowtitle.h"
#include "windowfixture.h"
#include "../support/tablerows.h"

namespace quillary {
namespace {

// Checks that a title over the limit is shortened in the middle, keeping its start and its end
// around an ellipsis, and that a shorter one passes unchanged. The table feeds titles to one
// parameterised test, which uses this helper to see that no surrogate pair was split. The last
// test takes the same path through a real window, where a renamed section makes the caption huge.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return true;
        if (text.at(i).isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return true;
    }
    return false;
}

struct TitleCase {
    const char *name;
    QString title;
};

class TitleForWindowSystem : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleForWindowSystem, FitsAndKeepsBothEnds)
{
    const QString &title = GetParam().title;
    const QString given = titleForWindowSystem(title);
    if (title.size() <= kLongestWindowTitle) {
        EXPECT_EQ(given, title);
        return;
    }
    EXPECT_LE(given.size(), kLongestWindowTitle);
    // Each of the two cut edges may give up one unit rather than split a pair, so the result can
    // be two short.
    EXPECT_GE(given.size(), kLongestWindowTitle - 2);
    const qsizetype cut = given.indexOf(QChar(0x2026));
    // With no ellipsis the index is -1, and left(-1) and mid(0) would both return the whole
    // string.
    ASSERT_GT(cut, 0);
    EXPECT_TRUE(title.startsWith(given.left(cut)));
    EXPECT_TRUE(title.endsWith(given.mid(cut + 1)));
    EXPECT_FALSE(hasLoneSurrogate(given));
}

const QString kCaptionStart = QStringLiteral("Quillary - n.qlet [");
const QString kCaptionEnd = QStringLiteral("] * ...");
const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units

// The smiles start at even indexes, then at odd ones after the "a"; the final "b" shifts them as
// counted from the end instead.
INSTANTIATE_TEST_SUITE_P(Table, TitleForWindowSystem, testing::Values(
    TitleCase{"short_caption_whole", kCaptionStart + "a" + kCaptionEnd},
    TitleCase{"exactly_the_limit_whole", QString(kLongestWindowTitle, QLatin1Char('x'))},
    TitleCase{"one_over_the_limit", QString(kLongestWindowTitle + 1, QLatin1Char('x'))},
    TitleCase{"huge_name_keeps_file_and_marks", kCaptionStart + QString(20'000'000, QLatin1Char('x')) + kCaptionEnd},
    TitleCase{"pairs_cut_at_either_end", kSmile.repeated(5000)},
    TitleCase{"pairs_shifted_by_one", QStringLiteral("a") + kSmile.repeated(5000)},
    TitleCase{"pairs_then_one_more", kSmile.repeated(5000) + QStringLiteral("b")}),
    RowName());

using WindowTitle = WindowTest;

TEST_F(WindowTitle, HugeSectionNameKeepsTheWholeCaptionAsTheApplicationTitle)
{
    const std::string name(20 * 1024 * 1024, 'x');
    prompts.textAnswers.push_back(name);
    click("btnRename");
    click("btnSaveSection"); // a refresh with the new name
    // No file is open, so nothing stands between the two spaces.
    const std::string caption = "Quillary -  [" + name + "] *";
    EXPECT_EQ(window->applicationTitle().toStdString(), caption);
    EXPECT_LE(window->windowTitle().size(), kLongestWindowTitle);
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("xxx] *")));
}

} // namespace
} // namespace quillary
