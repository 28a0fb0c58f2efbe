// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace quillary {

// Qt lays out a word that is wider than the line by first measuring all of
// it, then retrying the line breaking anywhere; for a word of n characters
// that is n per displayed line, n²/width in all, and a megabyte without a
// blank takes minutes. The editor therefore puts a zero-width space (a break
// opportunity that shows nothing) between the characters of such a word,
// starting after its first breakMarkRunLength characters. Those are more
// than any line holds, so the word still starts on a line of its own and
// every later line is filled as breaking anywhere fills it, at the cost of
// that line alone.
//
// One difference remains: breaking anywhere, Qt lets a line end only where
// its last glyph, overhang included, fits the width; at a mark the last
// glyph is the mark, which has none. So a line of a marked word can take
// one cluster more than Qt would give it (a letter drawn a pixel past its
// advance), or, beside a kerned pair, one fewer. The displayed lines, and
// what lines() reads, are still the editor's own layout: what is accepted
// is what the user sees.
inline constexpr char16_t breakMark = 0x200B;
inline constexpr int breakMarkRunLength = 8192;

// `text` with marks between the grapheme clusters of each run without a line
// break opportunity that is longer than `runLength` clusters, after its first
// `runLength` ones. Each paragraph (between line breaks) is marked on its own,
// as Qt lays it out. Text holding no such run comes back unchanged.
QString withBreakMarks(const QString &text, int runLength = breakMarkRunLength);

// `text` with every break mark taken out.
QString withoutBreakMarks(QString text);

// Bytes as the editor holds them: decoded losslessly, a zero-width space of
// the user's own kept as the placeholders of its three bytes (so that every
// mark in the editor is ours), and marked.
QString editorTextFromBytes(std::string_view bytes);

// Text the user brings in (typed, pasted, dropped): the user's own zero-width
// spaces become placeholders, as above, so they survive as their bytes.
QString escapeUserBreakMarks(QString text);

// The editor's text back as the bytes it stands for, marks dropped.
std::string bytesFromEditorText(QString text);

} // namespace quillary
