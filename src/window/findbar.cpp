// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/findbar.h"

#include "document/notedocument.h"
#include "editor/breakmarks.h"
#include "editor/bytetext.h"
#include "editor/noteeditor.h"
#include "window/firstlinevalidator.h"
#include "window/sectionlistbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

namespace quillary {

namespace {

constexpr int refreshDelayMs = 250;

// Where in `shown` (the editor's text of a paragraph, with break marks) the
// character `index` of the same text without marks stands.
int positionAmongMarks(const QString &shown, qsizetype index)
{
    qsizetype position = 0;
    for (qsizetype unmarked = 0; position < shown.size(); ++position) {
        if (shown.at(position) == QChar(breakMark))
            continue;
        if (unmarked++ == index)
            break;
    }
    return int(position);
}

} // namespace

FindBar::FindBar(NoteDocument &document, NoteEditor *editor, SectionListBox *list, QWidget *parent)
    : QFrame(parent)
    , m_document(document)
    , m_editor(editor)
    , m_list(list)
    , m_field(new QLineEdit(this))
    , m_previous(new QPushButton(QStringLiteral("Previous"), this))
    , m_next(new QPushButton(QStringLiteral("Next"), this))
    , m_matchCase(new QCheckBox(QStringLiteral("Match case"), this))
    , m_wholeWords(new QCheckBox(QStringLiteral("Whole words"), this))
    , m_status(new QLabel(this))
    , m_refresh(new QTimer(this))
{
    setObjectName(QStringLiteral("findBar"));
    setFrameShape(QFrame::StyledPanel);
    // However long its row, the bar never makes the window wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setAccessibleName(QStringLiteral("Find"));
    m_field->setPlaceholderText(QStringLiteral("Find"));
    m_field->setValidator(new FirstLineValidator(m_field));
    m_field->installEventFilter(this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_next->setObjectName(QStringLiteral("findNext"));
    m_matchCase->setObjectName(QStringLiteral("findMatchCase"));
    m_wholeWords->setObjectName(QStringLiteral("findWholeWords"));
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(refreshDelayMs);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_wholeWords);
    layout->addWidget(m_status, 1);

    connect(m_field, &QLineEdit::textChanged, this, &FindBar::search);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::search);
    connect(m_wholeWords, &QCheckBox::toggled, this, &FindBar::search);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(m_refresh, &QTimer::timeout, this, &FindBar::search);
}

void FindBar::open()
{
    show();
    m_field->setFocus();
    m_field->selectAll();
    search();
}

void FindBar::dismiss()
{
    hide();
    m_refresh->stop();
    showCounts({});
    m_editor->setFocus();
}

void FindBar::noteChanged()
{
    if (isVisible() && !m_field->text().isEmpty())
        m_refresh->start();
}

void FindBar::findNext()
{
    move(Direction::Forward);
}

void FindBar::findPrevious()
{
    move(Direction::Backward);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        dismiss();
    else
        QFrame::keyPressEvent(event);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            move(key->modifiers() & Qt::ShiftModifier ? Direction::Backward : Direction::Forward);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FindBar::search()
{
    m_refresh->stop();
    const TextSearcher searcher(encodeText(m_field->text()),
                                SearchOptions{m_matchCase->isChecked(), m_wholeWords->isChecked()});
    m_result = searchNote(m_document.sections(), editorText(), searcher);
    showCounts(m_result.countPerSection);
    showStatus();
}

void FindBar::move(Direction direction)
{
    if (m_refresh->isActive())
        search();
    std::optional<std::size_t> index = stepToHit(m_result.hits, m_current, direction);
    if (!index)
        return;
    SearchHit hit = m_result.hits[*index];
    if (hit.source != HitSource::Editor && hit.place.section != m_document.loadedSection()) {
        if (!m_document.goToSection(hit.place.section))
            return;
        // The section's lines now come from the editor; accepting may have changed them.
        search();
        index = stepToHit(m_result.hits, hit.place, Direction::Forward, true);
        if (!index)
            return;
        hit = m_result.hits[*index];
    }
    m_current = hit.place;
    if (hit.source == HitSource::Editor)
        selectInEditor(hit);
    if (hit.place.section >= 0)
        m_list->scrollToItem(m_list->item(hit.place.section));
    showStatus();
}

EditorText FindBar::editorText() const
{
    EditorText text;
    text.section = m_document.loadedSection();
    // One piece per block, as the editor holds them, not as it wraps them.
    text.paragraphs = m_editor->textLines();
    return text;
}

void FindBar::selectInEditor(const SearchHit &hit)
{
    const QTextBlock block = m_editor->paragraphBlock(hit.place.line);
    if (!block.isValid())
        return;
    // A match begins and ends between characters, so its bytes decode on their
    // own; the editor holds them with break marks in long words.
    const QString shown = block.text();
    const std::string bytes = bytesFromEditorText(shown);
    const std::string_view line(bytes);
    const qsizetype start = escapeUserBreakMarks(decodeBytes(line.substr(0, hit.place.offset))).size();
    const qsizetype end = start + escapeUserBreakMarks(decodeBytes(line.substr(hit.place.offset, hit.length))).size();
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + positionAmongMarks(shown, start));
    cursor.setPosition(block.position() + positionAmongMarks(shown, end - 1) + 1, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
}

void FindBar::showCounts(const std::vector<std::size_t> &counts)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->setMatchCount(i, std::size_t(i) < counts.size() ? counts[std::size_t(i)] : 0);
}

void FindBar::showStatus()
{
    const std::vector<SearchHit> &hits = m_result.hits;
    if (m_field->text().isEmpty()) {
        m_status->clear();
    } else if (hits.empty()) {
        m_status->setText(QStringLiteral("No matches"));
    } else {
        const auto current = m_current ? std::find_if(hits.begin(), hits.end(),
                                                      [this](const SearchHit &hit) { return hit.place == *m_current; })
                                       : hits.end();
        if (current != hits.end())
            m_status->setText(QStringLiteral("%1 of %2").arg(current - hits.begin() + 1).arg(hits.size()));
        else if (hits.size() == 1)
            m_status->setText(QStringLiteral("1 match"));
        else
            m_status->setText(QStringLiteral("%1 matches").arg(hits.size()));
    }
}

} // namespace quillary
