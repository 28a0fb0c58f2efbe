// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fileio/textcounts.h"

#include <QObject>

#include <memory>

class QTextBlock;
class QTextDocument;

namespace quillary {

// The words and characters of a document's blocks, kept up to date as it
// changes without a scan of the whole: each block carries its own counts
// (as its user data), counted again when an edit touches it and taken off
// the total when the block goes. A block is counted as the bytes it stands
// for (bytetext, breakmarks), so the total matches countLine() over them.
class BlockCounts : public QObject
{
public:
    // Counts every block of `document` now.
    explicit BlockCounts(QTextDocument *document);
    // Takes its counts off the blocks.
    ~BlockCounts() override;

    const TextCounts &total() const { return *m_total; }

private:
    void count(const QTextBlock &block);

    QTextDocument *m_document;
    // Shared with every block's counts, which may go after this object.
    std::shared_ptr<TextCounts> m_total;
};

} // namespace quillary
