// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/noteexport.h"
#include "../support/tablerows.h"

#include <gtest/gtest.h>

namespace {

using quillary::ExportedNote;
using quillary::ExportFormat;
using quillary::SectionList;

// The page is compared byte for byte, so a change to a tag, a line end or the order of parts in
// exportHtml fails here. Sections are numbered from 1, and that number ties each contents link to
// the id of its heading.
TEST(HtmlExport, OnePageWithContentsHeadingsAndEscapedText)
{
    // Markup characters, an empty line and a run of blanks come first, then a section with neither
    // name nor lines, then a plain one to show that numbering goes on past the empty one.
    const SectionList sections = {
        {"Plans & <ideas>", {"if a < b && c > \"d\"", "", "it's   spaced"}},
        {"", {}},
        {"Last", {"only line"}},
    };
    // The empty name reads "(no name)" in the contents, so its link still has text, while its
    // heading stays empty and no div follows. Lines are joined by a line feed inside one div, with
    // none after the last, because pre-wrap would show a closing one as part of the text.
    EXPECT_EQ(quillary::exportHtml({"My \"notes\"", sections}),
              "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
              "<title>My &quot;notes&quot;</title>\n"
              "<style>\n.text { white-space: pre-wrap; }\n</style>\n</head>\n<body>\n"
              "<h1>My &quot;notes&quot;</h1>\n"
              "<nav>\n<ol>\n"
              "<li><a href=\"#section-1\">Plans &amp; &lt;ideas&gt;</a></li>\n"
              "<li><a href=\"#section-2\">(no name)</a></li>\n"
              "<li><a href=\"#section-3\">Last</a></li>\n"
              "</ol>\n</nav>\n"
              "<h2 id=\"section-1\">Plans &amp; &lt;ideas&gt;</h2>\n"
              "<div class=\"text\">if a &lt; b &amp;&amp; c &gt; &quot;d&quot;\n\nit&#39;s   spaced</div>\n"
              "<h2 id=\"section-2\"></h2>\n"
              "<h2 id=\"section-3\">Last</h2>\n"
              "<div class=\"text\">only line</div>\n"
              "</body>\n</html>\n");
}

TEST(MarkdownExport, HeadingsOverParagraphsWithHardLineBreaks)
{
    // A hard break is due between "one" and "two", but not before the empty line, which ends the
    // paragraph by itself.
    const SectionList sections = {
        {"First", {"one", "two", "", "three"}},
        {"Empty", {}},
        {"Blank lines", {"", "x", ""}},
    };
    // "Empty" still gets the blank line under its heading. In "Blank lines" each empty line adds
    // one line feed of its own, before and after "x".
    EXPECT_EQ(quillary::exportMarkdown({"Note", sections}),
              "# Note\n"
              "\n## First\n\none\\\ntwo\n\nthree\n"
              "\n## Empty\n\n"
              "\n## Blank lines\n\n\nx\n\n");
}

struct MarkdownCase {
    const char *name;
    std::string bytes;
    std::string shown;
};

class MarkdownEscaping : public testing::TestWithParam<MarkdownCase> {};

// Each section name and line is written so that a Markdown reader shows it
// as typed instead of reading markup from it.
TEST_P(MarkdownEscaping, ShowsTheTextAsTyped)
{
    const MarkdownCase &c = GetParam();
    // The same bytes serve as name and as single line, so each row checks the heading and the body
    // escaping at once.
    const SectionList sections = {{c.bytes, {c.bytes}}};
    EXPECT_EQ(quillary::exportMarkdown({"t", sections}), "# t\n\n## " + c.shown + "\n\n" + c.shown + "\n");
}

// In the row with leading blanks, two spaces give two &nbsp; and the tab gives four, six in all;
// the tab is not filled up to a tab stop. An ampersand is escaped by a backslash and the rest of
// the entity left alone, so it shows as typed.
INSTANTIATE_TEST_SUITE_P(Specials, MarkdownEscaping, testing::Values(
    MarkdownCase{"heading_mark", "# not a heading #", "\\# not a heading \\#"},
    MarkdownCase{"emphasis_and_code", "*a* _b_ `c` ~~d~~", "\\*a\\* \\_b\\_ \\`c\\` \\~\\~d\\~\\~"},
    MarkdownCase{"link_and_image", "![i](u) [l](v)", "\\!\\[i\\]\\(u\\) \\[l\\]\\(v\\)"},
    MarkdownCase{"html_and_entity", "<b>&amp;</b>", "\\<b\\>\\&amp;\\</b\\>"},
    MarkdownCase{"list_and_rule_marks", "- + 1. ---", "\\- \\+ 1\\. \\-\\-\\-"},
    MarkdownCase{"backslash_and_table", "a\\b | c", "a\\\\b \\| c"},
    MarkdownCase{"leading_blanks_kept", "  \tindented", "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;indented"},
    MarkdownCase{"plain_words_unchanged", "plain words, 42", "plain words, 42"}),
    quillary::RowName());

TEST(PlainTextExport, NamesUnderlinedOverTheirText)
{
    // The accented name takes five bytes but four characters, and its underline is four dashes
    // long: the width counts characters, not bytes. The empty name leaves an empty name line and
    // an empty underline.
    const SectionList sections = {{"Caf\xc3\xa9", {"line 1", "", "line 3"}}, {"", {}}, {"End", {"x"}}};
    EXPECT_EQ(quillary::exportPlainText({"Notes", sections}),
              "Notes\n=====\n"
              "\nCaf\xc3\xa9\n----\nline 1\n\nline 3\n"
              "\n\n\n"
              "\nEnd\n---\nx\n");
}

struct FormatCase {
    const char *name;
    // A plain function pointer lets one test body run over each text exporter.
    std::string (*write)(const ExportedNote &);
};

class EveryTextFormat : public testing::TestWithParam<FormatCase> {};

// Bytes that are not UTF-8, and characters the editor cannot hold, show as
// the editor's placeholders (U+F700 + byte) in names and text alike.
TEST_P(EveryTextFormat, ShowsBytesAsTheEditorDoes)
{
    // The length 9 is needed because the literal would otherwise end at its NUL. The bytes E2 82
    // begin a three-byte character that is cut short, so each becomes a placeholder.
    const SectionList sections = {{"n\xff", {"caf\xc3\xa9 \xe2\x82", std::string("nul \0 end", 9)}}};
    const std::string page = GetParam().write({"t", sections});
    // Byte FF becomes U+F7FF, which is EF 9F BF in UTF-8.
    EXPECT_NE(page.find("n\xef\x9f\xbf"), std::string::npos) << page;
    EXPECT_NE(page.find("caf\xc3\xa9 \xef\x9f\xa2\xef\x9e\x82"), std::string::npos) << page;
    EXPECT_NE(page.find("nul \xef\x9c\x80 end"), std::string::npos) << page;
    // The raw bytes must be gone as well, not just joined by their placeholders.
    EXPECT_EQ(page.find('\0'), std::string::npos);
    EXPECT_EQ(page.find("\xff"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Formats, EveryTextFormat, testing::Values(
    FormatCase{"html", quillary::exportHtml},
    FormatCase{"markdown", quillary::exportMarkdown},
    FormatCase{"plain_text", quillary::exportPlainText}),
    quillary::RowName());

TEST(ExportNames, FormatsByTheirCommandLineNames)
{
    // Name and lookup must be inverse to each other for each format, PDF included.
    for (const ExportFormat format :
         {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Markdown, ExportFormat::PlainText})
        EXPECT_EQ(quillary::exportFormatNamed(quillary::exportFormatName(format)), format);
    EXPECT_EQ(quillary::exportFormatName(ExportFormat::Markdown), "md");
    EXPECT_EQ(quillary::exportFormatName(ExportFormat::PlainText), "txt");
    // An unknown name gives an empty result rather than a default format, and upper case does not
    // match.
    EXPECT_FALSE(quillary::exportFormatNamed("PDF"));
    EXPECT_FALSE(quillary::exportFormatNamed(""));
}

struct PathCase {
    const char *name;
    std::string noteFile;
    std::string outputPath;
    std::string title;
    std::string proposed; // for HTML
};

class ExportPaths : public testing::TestWithParam<PathCase> {};

TEST_P(ExportPaths, TitleAndProposedFileFollowTheNote)
{
    const PathCase &c = GetParam();
    // The output path decides the title when the note has no file yet; otherwise the note's own
    // file name wins.
    EXPECT_EQ(quillary::exportTitle(c.noteFile, c.outputPath), c.title);
    EXPECT_EQ(quillary::exportPathFor(c.noteFile, ExportFormat::Html), c.proposed);
}

// Only a dot in the last part of the path starts an extension, so the one in "u.d" is passed over,
// and a dot that begins the name does not count. A new note has no place to propose, hence the
// empty path.
INSTANTIATE_TEST_SUITE_P(Paths, ExportPaths, testing::Values(
    PathCase{"note_beside_its_export", "/home/u/Work notes.qlet", "/tmp/x.html", "Work notes", "/home/u/Work notes.html"},
    PathCase{"new_note_named_by_its_export", "", "/tmp/plans.v2.html", "plans.v2", ""},
    PathCase{"note_without_extension", "/home/u.d/notes", "o.html", "notes", "/home/u.d/notes.html"},
    PathCase{"hidden_note_keeps_its_dot", "/home/u/.qlet", "o.html", ".qlet", "/home/u/.qlet.html"},
    PathCase{"only_the_last_extension_goes", "a.b.qlet", "o.html", "a.b", "a.b.html"}),
    quillary::RowName());

} // namespace
