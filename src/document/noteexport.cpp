// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/noteexport.h"

#include "fileio/pathparts.h"
#include "fileio/shownbytes.h"

#include <array>
#include <cstddef>

namespace quillary {

namespace {

// Pairs a format with its name. The one table below serves both directions of the lookup, so a
// format and its name can't drift apart.
struct FormatName {
    ExportFormat format;
    std::string_view name;
};

constexpr std::array<FormatName, 4> kFormatNames = {
    {{ExportFormat::Pdf, "pdf"}, {ExportFormat::Html, "html"}, {ExportFormat::Markdown, "md"},
     {ExportFormat::PlainText, "txt"}}};

// Counts from the end of the path, so a dot in a folder name is not taken for an extension:
// "/a.b/note.txt" has 13 characters and its name 8, of which the 4 before the extension stay,
// giving 13 - 8 + 4 = 9, "/a.b/note".
std::string withoutExtension(const std::string &path)
{
    const std::string name = baseNameOf(path);
    return path.substr(0, path.size() - name.size() + extensionStart(name));
}

// Escapes one character at a time, so the & of an entity just added is not escaped again. Both
// kinds of quote are covered, which lets the result stand in an attribute value as well as in
// text. Bytes of multi-byte UTF-8 characters never equal these ASCII ones and pass through whole.
std::string htmlEscaped(std::string_view bytes)
{
    std::string text;
    for (const char c : shownUtf8(bytes)) {
        switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '"': text += "&quot;"; break;
        case '\'': text += "&#39;"; break;
        default: text += c;
        }
    }
    return text;
}

// Everything Markdown (CommonMark and its common extensions) may read as
// markup; any of them may be escaped with a backslash.
constexpr std::string_view kMarkdownSpecials = "\\`*_{}[]<>()#+-.!|~&=$:";

// Handles a single line, as leading blanks are judged from its start: "  #a b" becomes
// "&nbsp;&nbsp;\#a b".
std::string markdownEscaped(std::string_view bytes)
{
    std::string text;
    bool leading = true;
    for (const char c : shownUtf8(bytes)) {
        // Leading blanks would start a code block or be dropped.
        if (leading && (c == ' ' || c == '\t')) {
            // Added past the escaping below, so this & stays an entity, while an & of the note's
            // text becomes "\&". A tab counts as four blanks.
            text += c == ' ' ? "&nbsp;" : "&nbsp;&nbsp;&nbsp;&nbsp;";
            continue;
        }
        leading = false;
        if (kMarkdownSpecials.find(c) != std::string_view::npos)
            text += '\\';
        text += c;
    }
    return text;
}

// Built from the position and not the name, so sections with equal or empty names still get
// distinct anchors. Index 0 gives "section-1".
std::string sectionAnchor(std::size_t index)
{
    return "section-" + std::to_string(index + 1);
}

// How many characters `bytes` are shown as.
std::size_t shownLength(std::string_view bytes)
{
    std::size_t length = 0;
    forEachShownCharacter(bytes, [&length](char32_t) { ++length; });
    return length;
}

// The underline is measured in characters shown, not bytes, so that a two-byte letter gets one
// mark. An empty name leaves two empty lines.
void appendUnderlined(std::string &text, std::string_view name, char underline)
{
    text += shownUtf8(name);
    text += '\n';
    text.append(shownLength(name), underline);
    text += '\n';
}

} // namespace

std::string exportFormatName(ExportFormat format)
{
    for (const FormatName &entry : kFormatNames) {
        if (entry.format == format)
            return std::string(entry.name);
    }
    return {};
}

// The match is exact, case included: "PDF" gives nullopt.
std::optional<ExportFormat> exportFormatNamed(std::string_view name)
{
    for (const FormatName &entry : kFormatNames) {
        if (entry.name == name)
            return entry.format;
    }
    return std::nullopt;
}

std::string exportTitle(const std::string &noteFile, const std::string &outputPath)
{
    return baseNameOf(withoutExtension(noteFile.empty() ? outputPath : noteFile));
}

std::string exportPathFor(const std::string &noteFile, ExportFormat format)
{
    if (noteFile.empty())
        return {};
    return withoutExtension(noteFile) + "." + exportFormatName(format);
}

std::string exportHtml(const ExportedNote &note)
{
    const std::string title = htmlEscaped(note.title);
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title
        + "</title>\n<style>\n.text { white-space: pre-wrap; }\n</style>\n</head>\n<body>\n<h1>" + title
        + "</h1>\n<nav>\n<ol>\n";
    for (std::size_t i = 0; i < note.sections.size(); ++i) {
        const std::string &name = note.sections[i].Name;
        // An empty name would leave nothing to click.
        page += "<li><a href=\"#" + sectionAnchor(i) + "\">" + (name.empty() ? "(no name)" : htmlEscaped(name))
            + "</a></li>\n";
    }
    page += "</ol>\n</nav>\n";
    // Must walk the sections by the same index as the contents list above, or its links lead to
    // the wrong headings.
    for (std::size_t i = 0; i < note.sections.size(); ++i) {
        const TSection &section = note.sections[i];
        page += "<h2 id=\"" + sectionAnchor(i) + "\">" + htmlEscaped(section.Name) + "</h2>\n";
        if (section.Lines.empty())
            continue;
        page += "<div class=\"text\">";
        for (std::size_t line = 0; line < section.Lines.size(); ++line) {
            // Line ends show under pre-wrap, so they go only between lines; one after the last
            // would add to the text.
            if (line > 0)
                page += '\n';
            page += htmlEscaped(section.Lines[line]);
        }
        page += "</div>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

std::string exportMarkdown(const ExportedNote &note)
{
    std::string page = "# " + markdownEscaped(note.title) + "\n";
    for (const TSection &section : note.sections) {
        page += "\n## " + markdownEscaped(section.Name) + "\n\n";
        const std::vector<std::string> &lines = section.Lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            page += markdownEscaped(lines[i]);
            // A backslash breaks the line within a paragraph; an empty line
            // ends the paragraph, where a backslash would show.
            const bool breakFollows = !lines[i].empty() && i + 1 < lines.size() && !lines[i + 1].empty();
            // The lines "a", "b", "", "c" become "a\", "b", "", "c": only "a" has text right below
            // it in its own paragraph. A line of blanks is not empty here, matching the entities
            // it was turned into.
            page += breakFollows ? "\\\n" : "\n";
        }
    }
    return page;
}

std::string exportPlainText(const ExportedNote &note)
{
    std::string text;
    appendUnderlined(text, note.title, '=');
    for (const TSection &section : note.sections) {
        // Comes before each section, so the title is set apart from the first one too and nothing
        // trails the last.
        text += '\n';
        appendUnderlined(text, section.Name, '-');
        for (const std::string &line : section.Lines)
            text += shownUtf8(line) + '\n';
    }
    return text;
}

} // namespace quillary
