// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/displayedbreaks.h"

#include "editor/breakmarks.h"

#include <QTextLayout>

#include <limits>

namespace quillary {

bool LayoutSettings::operator==(const LayoutSettings &other) const
{
    const QTextOption &a = option;
    const QTextOption &b = other.option;
    return width == other.width && font == other.font && a.alignment() == b.alignment() && a.flags() == b.flags()
        && a.wrapMode() == b.wrapMode() && a.textDirection() == b.textDirection()
        && a.tabStopDistance() == b.tabStopDistance() && a.tabs() == b.tabs()
        && a.useDesignMetrics() == b.useDesignMetrics();
}

void layOutWith(QTextLayout &layout, const LayoutSettings &settings)
{
    layout.setFont(settings.font);
    layout.setTextOption(settings.option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(settings.width);
    layout.endLayout();
}

Breaks displayedBreaks(std::string_view bytes, const LayoutSettings &settings)
{
    // Qt lays out no paragraph of more than 2^31 characters, so none of
    // these, and their offsets would not fit.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return {};
    const QString text = editorTextFromBytes(bytes);
    QTextLayout layout(text);
    layOutWith(layout, settings);
    Breaks breaks;
    std::size_t offset = 0;
    // Each line's bytes as the editor gives them, so that the pieces are
    // exactly the lines read from a laid-out block.
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        offset += bytesFromEditorText(text.mid(line.textStart(), line.textLength())).size();
        breaks.push_back(std::uint32_t(offset));
    }
    return breaks;
}

void appendPieces(std::string_view bytes, const std::uint32_t *breaks, std::size_t count,
                  std::vector<std::string> &result)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < count; ++i) {
        result.emplace_back(bytes.substr(start, breaks[i] - start));
        start = breaks[i];
    }
    result.emplace_back(bytes.substr(start));
}

} // namespace quillary
