// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/findbar.h"

#include "document/notedocument.h"
#include "document/notereplace.h"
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
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

// Searches the whole note and replaces in it, taking the loaded section's text from the editor and
// other sections from the document. A changed term or option runs search() at once, while edits to
// the note restart a short timer that leads to it; search() rebuilds m_result and refreshes the
// list's counts and the status. move() steps through those hits and selects in the editor. The
// current match is kept in m_current as a place, not an index, so it can be looked up again after
// a rebuild. Steps that rely on m_result first run a search still waiting on the timer.
constexpr int refreshDelayMs = 250;

// Where in `shown` (the editor's text of a paragraph, with break marks) the
// character `index` of the same text without marks stands.
int positionAmongMarks(const QString &shown, qsizetype index)
{
    // Counts the characters that are not marks until `index` is reached. With a mark between b and
    // c in "abcd", index 2 gives position 3, on the c and not on the mark. An index past the last
    // character gives shown.size().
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
    , m_replaceRow(new QWidget(this))
    , m_replaceField(new QLineEdit(m_replaceRow))
    // Alt+R is the recovery bar's, Alt+M the menu's: Replace takes its second letter.
    , m_replace(new QPushButton(QStringLiteral("R&eplace"), m_replaceRow))
    , m_replaceAll(new QPushButton(QStringLiteral("Replace &All"), m_replaceRow))
    , m_replaceStatus(new QLabel(m_replaceRow))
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
    // The filter sees Return before the line edit does, so it can step through matches; see
    // eventFilter().
    m_field->installEventFilter(this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_next->setObjectName(QStringLiteral("findNext"));
    m_matchCase->setObjectName(QStringLiteral("findMatchCase"));
    m_wholeWords->setObjectName(QStringLiteral("findWholeWords"));
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_replaceRow->setObjectName(QStringLiteral("replaceRow"));
    m_replaceField->setObjectName(QStringLiteral("replaceField"));
    m_replaceField->setAccessibleName(QStringLiteral("Replace with"));
    m_replaceField->setPlaceholderText(QStringLiteral("Replace with"));
    m_replaceField->setValidator(new FirstLineValidator(m_replaceField));
    m_replaceField->installEventFilter(this);
    m_replace->setObjectName(QStringLiteral("replaceOne"));
    m_replaceAll->setObjectName(QStringLiteral("replaceAll"));
    m_replaceStatus->setObjectName(QStringLiteral("replaceStatus"));
    // Starting a single-shot timer that is running restarts it, so a burst of edits costs one
    // search, made 250 ms after the last of them.
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(refreshDelayMs);

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(m_field, 1);
    findRow->addWidget(m_previous);
    findRow->addWidget(m_next);
    findRow->addWidget(m_matchCase);
    findRow->addWidget(m_wholeWords);
    findRow->addWidget(m_status, 1);
    auto *replaceRow = new QHBoxLayout(m_replaceRow);
    // The nested row has no margins of its own, so its widgets line up with the find row inside
    // the bar's margins.
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->addWidget(m_replaceField, 1);
    replaceRow->addWidget(m_replace);
    replaceRow->addWidget(m_replaceAll);
    replaceRow->addWidget(m_replaceStatus, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(findRow);
    layout->addWidget(m_replaceRow);
    // From the text to find straight to its replacement, as in other editors.
    setTabOrder(m_field, m_replaceField);

    connect(m_field, &QLineEdit::textChanged, this, &FindBar::search);
    connect(m_matchCase, &QCheckBox::toggled, this, &FindBar::search);
    connect(m_wholeWords, &QCheckBox::toggled, this, &FindBar::search);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(m_refresh, &QTimer::timeout, this, &FindBar::search);
    connect(m_replace, &QPushButton::clicked, this, &FindBar::replaceCurrent);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAll);
    // What the last Replace All did is news only while the search stays as it was.
    connect(m_matchCase, &QCheckBox::toggled, m_replaceStatus, &QLabel::clear);
    connect(m_wholeWords, &QCheckBox::toggled, m_replaceStatus, &QLabel::clear);
    connect(m_field, &QLineEdit::textChanged, m_replaceStatus, &QLabel::clear);
}

void FindBar::open()
{
    openWith(false);
}

void FindBar::openReplace()
{
    openWith(true);
}

void FindBar::openWith(bool replacing)
{
    // Both ways of opening share one bar, so opening it for finding hides a replace row left from
    // before.
    m_replaceRow->setVisible(replacing);
    QFrame::show();
    m_field->setFocus();
    m_field->selectAll();
    // Edits made while the bar was hidden were not followed, and dismiss() cleared the list's
    // counts, so results are made anew even for an unchanged term.
    search();
}

void FindBar::dismiss()
{
    hide();
    // A search left waiting would put the counts back into the list after they are cleared below.
    m_refresh->stop();
    showCounts({});
    m_editor->setFocus();
}

void FindBar::noteChanged()
{
    // A hidden bar or an empty term has nothing to keep up to date. Until the timer fires,
    // m_result describes the text before the edit.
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
            // Return goes to the next match and Shift+Return to the previous one. Returning true
            // here ends the key's handling, so it goes no further than the bar.
            move(key->modifiers() & Qt::ShiftModifier ? Direction::Backward : Direction::Forward);
            return true;
        }
    }
    if (watched == m_replaceField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            replaceCurrent();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

TextSearcher FindBar::searcher() const
{
    // The term is encoded to bytes like the text it is matched against, so offsets and lengths of
    // hits count bytes, not QChars.
    return TextSearcher(encodeText(m_field->text()),
                        SearchOptions{m_matchCase->isChecked(), m_wholeWords->isChecked()});
}

void FindBar::search()
{
    // This run covers whatever edits the timer was waiting for. An active timer therefore means
    // that m_result is out of date, which move() and replaceCurrent() test.
    m_refresh->stop();
    // Declared here rather than in editorText(), so that what is filled in there lives until
    // searchNote() is done with the text.
    std::vector<std::string> window;
    m_result = searchNote(m_document.sections(), editorText(window), searcher());
    showCounts(m_result.countPerSection);
    showStatus();
}

void FindBar::replaceCurrent()
{
    if (m_refresh->isActive())
        search();
    // If the current match is not what is selected, the first press just selects the next one; a
    // second press then replaces it, so the user sees what will change.
    if (!currentMatchIsSelected()) {
        move(Direction::Forward);
        return;
    }
    const std::string replacement = encodeText(m_replaceField->text());
    m_editor->replaceSelection(replacement);
    // On from the end of the replacement: what it holds is never a match.
    m_current->offset += replacement.size();
    // The edit shifted the offsets after it in the paragraph, so the old hits cannot be stepped
    // through.
    search();
    // Inclusive, so that a match starting right at the end of the replacement is not skipped:
    // replacing the first "cat" of "catcat" with "dog" moves the place to offset 3, where the
    // second one starts.
    move(Direction::Forward, true);
}

void FindBar::replaceAll()
{
    const TextSearcher searcher = this->searcher();
    if (searcher.isEmpty())
        return;
    const std::string replacement = encodeText(m_replaceField->text());
    const NoteReplaceResult inSections = m_document.replaceAll(searcher, replacement);
    std::size_t inEditor = 0;
    // The editor's paragraphs are rewritten apart from the document's sections, with the same
    // searcher and replacement. The callback tells by its result whether the paragraph changed.
    m_editor->rewriteParagraphs([&](std::string_view paragraph, std::string &out) {
        const std::size_t count = replaceMatches(paragraph, searcher, replacement, out);
        inEditor += count;
        return count > 0;
    });
    // Without a loaded section, replacements in the editor belong to no section and are reported
    // by the last argument of replaceSummary(). With 3 matches in 2 sections and 1 in the editor,
    // the summary gets 4 in 3 sections if one is loaded, otherwise 4 in 2 and true.
    const bool editorHasSection = m_document.loadedSection() >= 0;
    std::size_t sections = std::size_t(
        std::count_if(inSections.countPerSection.begin(), inSections.countPerSection.end(),
                      [](std::size_t count) { return count > 0; }));
    if (inEditor > 0 && editorHasSection)
        ++sections;
    // The remembered place refers to text from before the replacement, so the next step starts
    // without one.
    m_current.reset();
    search();
    m_replaceStatus->setText(QString::fromStdString(
        replaceSummary(inSections.count + inEditor, sections, inEditor > 0 && !editorHasSection)));
}

bool FindBar::currentMatchIsSelected()
{
    if (!m_current)
        return false;
    // The place must still be among the hits, since a search after an edit may have dropped it.
    const auto hit = std::find_if(m_result.hits.begin(), m_result.hits.end(),
                                  [this](const SearchHit &h) { return h.place == *m_current; });
    if (hit == m_result.hits.end() || hit->source != HitSource::Editor)
        return false;
    const QTextCursor selected = m_editor->textCursor();
    const QTextCursor match = cursorOf(*hit);
    // Start and end are compared, not anchor and position, so a selection made backwards counts
    // too. If the user has selected something else, replaceCurrent() leaves it alone.
    return !match.isNull() && selected.selectionStart() == match.selectionStart()
        && selected.selectionEnd() == match.selectionEnd();
}

void FindBar::move(Direction direction, bool inclusive)
{
    if (m_refresh->isActive())
        search();
    std::optional<std::size_t> index = stepToHit(m_result.hits, m_current, direction, inclusive);
    if (!index)
        return;
    // A copy, because the search() below replaces the hits it comes from.
    SearchHit hit = m_result.hits[*index];
    if (hit.source != HitSource::Editor && hit.place.section != m_document.loadedSection()) {
        // If the section cannot be opened, m_current stays as it was and the next step starts from
        // the same place.
        if (!m_document.goToSection(hit.place.section))
            return;
        // The section's lines now come from the editor; accepting may have changed them.
        search();
        // Looks for the same place in the new hits. Being inclusive, it finds that match if it is
        // still there, or else goes on forward from there.
        index = stepToHit(m_result.hits, hit.place, Direction::Forward, true);
        if (!index)
            return;
        hit = m_result.hits[*index];
    }
    m_current = hit.place;
    if (hit.source == HitSource::Editor)
        selectInEditor(hit);
    // A negative section has no row in the list to scroll to.
    if (hit.place.section >= 0)
        m_list->scrollToItem(m_list->item(hit.place.section));
    showStatus();
}

EditorText FindBar::editorText(std::vector<std::string> &window) const
{
    EditorText text;
    text.section = m_document.loadedSection();
    // One piece per block, as the editor holds them, not as it wraps them.
    text.paragraphs = m_editor->paragraphViews(window);
    return text;
}

void FindBar::selectInEditor(const SearchHit &hit)
{
    const QTextCursor cursor = cursorOf(hit);
    if (!cursor.isNull())
        m_editor->setTextCursor(cursor);
}

QTextCursor FindBar::cursorOf(const SearchHit &hit)
{
    const QTextBlock block = m_editor->paragraphBlock(hit.place.line);
    if (!block.isValid())
        return {};
    // A match begins and ends between characters, so its bytes decode on their
    // own; the editor holds them with break marks in long words.
    const QString shown = block.text();
    // The hit's offsets apply to the paragraph's bytes without the editor's marks, so the shown
    // text is turned back into those bytes before it is cut.
    const std::string bytes = bytesFromEditorText(shown);
    const std::string_view line(bytes);
    // The bytes before the match are decoded and measured to turn a byte offset into a count of
    // QChars; the match itself is measured the same way.
    const qsizetype start = escapeUserBreakMarks(decodeBytes(line.substr(0, hit.place.offset))).size();
    const qsizetype end = start + escapeUserBreakMarks(decodeBytes(line.substr(hit.place.offset, hit.length))).size();
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + positionAmongMarks(shown, start));
    // Finds the last character and steps past it, since looking up `end` would skip a mark after
    // the match and select it too. For start 5 and end 8 with a mark before character 6, the
    // selection runs from 5 to 9, taking in the mark inside the match.
    cursor.setPosition(block.position() + positionAmongMarks(shown, end - 1) + 1, QTextCursor::KeepAnchor);
    return cursor;
}

void FindBar::showCounts(const std::vector<std::size_t> &counts)
{
    // Rows beyond the end of `counts` get 0, so an empty vector clears the whole list.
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
        // The current match is looked up by its place. If it is no longer a hit, or none was
        // chosen yet, the total is shown alone; the third of 7 hits has index 2 and reads "3 of
        // 7".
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
