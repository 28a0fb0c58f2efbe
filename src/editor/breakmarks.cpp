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

} // namespace

QString withBreakMarks(const QString &text, int runLength)
{
    if (text.size() <= runLength)
        return text; // the common case, and no run can be longer
    QString out;
    qsizetype copied = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = breaks.toNextBoundary(); end != -1; end = breaks.toNextBoundary()) {
        // Blanks hang at the end of a line; the word is what comes before them.
        qsizetype wordEnd = end;
        while (wordEnd > start && text.at(wordEnd - 1).isSpace())
            --wordEnd;
        if (wordEnd - start > runLength) {
            if (out.isEmpty())
                out.reserve(text.size() + (text.size() - start));
            markRun(text, start, wordEnd, runLength, out, copied);
        }
        start = end;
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
