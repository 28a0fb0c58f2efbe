// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/blockcounts.h"

#include "editor/breakmarks.h"

#include <QTextBlock>
#include <QTextDocument>

#include <utility>

namespace quillary {

namespace {

// A block's own counts, in its total as long as the block is there.
class CountsOfBlock : public QTextBlockUserData
{
public:
    CountsOfBlock(std::shared_ptr<TextCounts> total, TextCounts counts)
        : m_total(std::move(total))
        , m_counts(counts)
    {
        *m_total += m_counts;
    }
    ~CountsOfBlock() override { *m_total -= m_counts; }

    void recount(TextCounts counts)
    {
        *m_total -= m_counts;
        m_counts = counts;
        *m_total += m_counts;
    }

private:
    std::shared_ptr<TextCounts> m_total;
    TextCounts m_counts;
};

} // namespace

BlockCounts::BlockCounts(QTextDocument *document)
    : m_document(document)
    , m_total(std::make_shared<TextCounts>())
{
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        count(block);
    // The blocks an edit touched lie between its start and the end of what
    // it added; blocks it removed took their counts along.
    connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        for (QTextBlock block = m_document->findBlock(position);
             block.isValid() && block.position() <= position + added; block = block.next())
            count(block);
    });
}

BlockCounts::~BlockCounts()
{
    for (QTextBlock block = m_document->firstBlock(); block.isValid(); block = block.next())
        block.setUserData(nullptr);
}

void BlockCounts::count(const QTextBlock &block)
{
    const TextCounts counts = countLine(bytesFromEditorText(block.text()));
    if (auto *own = static_cast<CountsOfBlock *>(block.userData()))
        own->recount(counts);
    else
        QTextBlock(block).setUserData(new CountsOfBlock(m_total, counts));
}

} // namespace quillary
