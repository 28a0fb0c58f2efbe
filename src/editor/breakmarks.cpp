// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/breakmarks.h"

#include "editor/bytetext.h"

#include <QTextBoundaryFinder>

namespace quillary {

namespace {

// Appends to `out` the run text[start, end) with a mark before every grapheme
// cluster after the first `runLength` ones; `copied` is where `out` stands in
// `text`.
void markRun(const QString &text, qsizetype start, qsizetype end, int runLength, QString &out, qsizetype &copied)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.constData() + start, end - start);
    qsizetype count = 0;
    for (qsizetype at = clusters.toNextBoundary(); at != -1 && start + at < end; at = clusters.toNextBoundary()) {
        if (++count < runLength)
            continue;
        out.append(QStringView(text).mid(copied, start + at - copied));
        out.append(QChar(breakMark));
        copied = start + at;
    }
}

// Marks the overlong runs of the paragraph text[begin, end).
void markParagraph(const QString &text, qsizetype begin, qsizetype end, int runLength, QString &out,
                   qsizetype &copied)
{
    if (end - begin <= runLength)
        return; // the common case, and no run can be longer
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text.constData() + begin, end - begin);
    qsizetype start = begin;
    for (qsizetype at = breaks.toNextBoundary(); at != -1; at = breaks.toNextBoundary()) {
        // Blanks hang at the end of a line; the word is what comes before them.
        qsizetype wordEnd = begin + at;
        while (wordEnd > start && text.at(wordEnd - 1).isSpace())
            --wordEnd;
        if (wordEnd - start > runLength) {
            if (out.isEmpty())
                out.reserve(text.size() + (text.size() - start));
            markRun(text, start, wordEnd, runLength, out, copied);
        }
        start = begin + at;
    }
}

} // namespace

QString withBreakMarks(const QString &text, int runLength)
{
    QString out;
    qsizetype copied = 0;
    // One paragraph at a time: Qt lays each out on its own, and the line
    // breaking of several at once sees no break after a line break that
    // follows digits, so a paragraph's marks would depend on the one before.
    for (qsizetype begin = 0; begin <= text.size();) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), begin);
        if (end < 0)
            end = text.size();
        markParagraph(text, begin, end, runLength, out, copied);
        begin = end + 1;
    }
    if (copied == 0)
        return text;
    out.append(QStringView(text).mid(copied));
    return out;
}

QString withoutBreakMarks(QString text)
{
    return text.remove(QChar(breakMark));
}

QString escapeUserBreakMarks(QString text)
{
    static const QString placeholders = bytePlaceholders("\xe2\x80\x8b"); // U+200B in UTF-8
    return text.replace(QChar(breakMark), placeholders);
}

QString editorTextFromBytes(std::string_view bytes)
{
    return withBreakMarks(escapeUserBreakMarks(decodeBytes(bytes)));
}

std::string bytesFromEditorText(QString text)
{
    return encodeText(withoutBreakMarks(std::move(text)));
}

} // namespace quillary
