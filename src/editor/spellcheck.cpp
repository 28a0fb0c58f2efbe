// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/spellcheck.h"

#include "editor/breakmarks.h"
#include "editor/noteeditor.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QThread>

#include <algorithm>
#include <utility>

namespace quillary {

namespace {

// How long the editor must rest before the words in view are checked.
constexpr int pauseMs = 300;
// Words of this length and more are not words a dictionary knows.
constexpr int longestWord = 64;
constexpr int suggestionsShown = 8;

bool isPlaceholder(QChar c)
{
    // A byte that is no text (bytetext.h) or a mark that breaks an overlong word.
    return (c.unicode() >= 0xF700 && c.unicode() <= 0xF7FF) || c == QChar(breakMark);
}

// Whether [from, to) of `text` is a word worth asking a dictionary about:
// two letters or more, no digits or underscores (numbers, names in code),
// not glued to a byte that is no text.
bool isCheckable(const QString &text, int from, int to)
{
    if (to - from < 2 || to - from >= longestWord)
        return false;
    if ((from > 0 && isPlaceholder(text[from - 1])) || (to < text.size() && isPlaceholder(text[to])))
        return false;
    bool letter = false;
    for (int i = from; i < to; ++i) {
        const QChar c = text[i];
        if (c.isDigit() || c == QLatin1Char('_') || isPlaceholder(c))
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

// The checkable words of `text` that reach into [from, to), as [start, end)
// pairs; only a stretch around it is looked at, however long the paragraph.
std::vector<std::pair<int, int>> wordsAround(const QString &text, int from, int to)
{
    const int begin = std::max(0, from - longestWord);
    const int end = std::min(int(text.size()), to + longestWord);
    std::vector<std::pair<int, int>> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.constData() + begin, end - begin);
    int start = (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ? begin : -1;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        const int position = begin + int(at);
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            // A word cut off by the stretch's end is not whole.
            const bool whole = (start > begin || begin == 0) && (position < end || end == text.size());
            if (whole && position > from && start < to && isCheckable(text, start, position))
                words.emplace_back(start, position);
        }
        start = (reasons & QTextBoundaryFinder::StartOfItem) ? position : -1;
    }
    return words;
}

std::string utf8(const QString &word)
{
    return word.toUtf8().toStdString();
}

} // namespace

SpellCheck::SpellCheck(NoteEditor *editor)
    : QObject(editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("spellCheck"));
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &SpellCheck::pauseOver);
    connect(editor->document(), &QTextDocument::contentsChange, this, &SpellCheck::scheduleCheck);
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &SpellCheck::scheduleCheck);
    connect(editor, &NoteEditor::contextMenuOpening, this, &SpellCheck::offerCorrections);
    editor->viewport()->installEventFilter(this);
}

SpellCheck::~SpellCheck()
{
    if (m_loader) {
        m_loader->wait();
        delete m_loader;
    }
}

bool SpellCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        scheduleCheck();
    return QObject::eventFilter(watched, event);
}

void SpellCheck::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_enabled && !m_speller)
        startLoading();
    else
        checkView();
}

void SpellCheck::setLanguage(const std::string &tag)
{
    m_language = tag;
    if (!m_speller)
        return; // the loader takes it
    m_speller->setLanguage(tag);
    checkView();
}

Speller &SpellCheck::speller()
{
    if (m_loader)
        adoptLoaded();
    if (!m_speller) {
        m_speller = std::make_unique<Speller>();
        m_speller->setLanguage(m_language);
    }
    return *m_speller;
}

void SpellCheck::startLoading()
{
    if (m_loader)
        return;
    // Loading a dictionary takes a few hundred milliseconds: the window
    // shows and takes keys meanwhile.
    m_loader = QThread::create([this, language = m_language] {
        auto speller = std::make_unique<Speller>();
        speller->setLanguage(language);
        m_loaded = std::move(speller);
    });
    connect(m_loader, &QThread::finished, this, &SpellCheck::adoptLoaded);
    m_loader->start();
}

void SpellCheck::adoptLoaded()
{
    if (!m_loader)
        return; // taken already, when it was needed before it said so
    m_loader->wait();
    delete m_loader;
    m_loader = nullptr;
    m_speller = std::move(m_loaded);
    if (m_speller->language() != m_language)
        m_speller->setLanguage(m_language);
    checkView();
}

void SpellCheck::scheduleCheck()
{
    if (!canCheck())
        return;
    // Noted on every key; the timer is set again only when it runs out.
    m_lastActivity.start();
    if (!m_pause.isActive())
        m_pause.start(pauseMs);
}

void SpellCheck::pauseOver()
{
    const qint64 rested = m_lastActivity.elapsed();
    if (rested < pauseMs)
        m_pause.start(int(pauseMs - rested));
    else
        checkView();
}

void SpellCheck::checkView()
{
    m_pause.stop();
    std::vector<NoteEditor::TextRange> misspelt;
    if (canCheck()) {
        for (const NoteEditor::VisibleText &visible : m_editor->visibleText()) {
            const QString text = visible.block.text();
            const int start = visible.block.position();
            for (const auto &[from, to] : wordsAround(text, visible.from, visible.to)) {
                if (!m_speller->isCorrect(utf8(text.mid(from, to - from))))
                    misspelt.push_back({start + from, start + to});
            }
        }
    }
    m_editor->setUnderlined(std::move(misspelt));
}

QTextCursor SpellCheck::misspeltWordAt(QPoint position) const
{
    if (!canCheck())
        return {};
    const QTextCursor at = m_editor->cursorForPosition(position);
    const QTextBlock block = at.block();
    const QString text = block.text();
    const int column = at.positionInBlock();
    for (const auto &[from, to] : wordsAround(text, column, column + 1)) {
        if (from > column || to < column || m_speller->isCorrect(utf8(text.mid(from, to - from))))
            continue;
        QTextCursor word(block);
        word.setPosition(block.position() + from);
        word.setPosition(block.position() + to, QTextCursor::KeepAnchor);
        return word;
    }
    return {};
}

void SpellCheck::offerCorrections(QMenu *menu, QPoint position)
{
    const QTextCursor word = misspeltWordAt(position);
    if (word.isNull())
        return;
    const QString misspelt = word.selectedText();
    QAction *before = menu->actions().value(0);
    const auto add = [&](const QString &text, const char *name) {
        auto *entry = new QAction(text, menu);
        entry->setObjectName(QLatin1String(name));
        menu->insertAction(before, entry);
        return entry;
    };
    const std::vector<std::string> suggestions = m_speller->suggestions(utf8(misspelt));
    if (suggestions.empty())
        add(tr("No suggestions"), "spellNoSuggestions")->setEnabled(false);
    for (std::size_t i = 0; i < suggestions.size() && i < std::size_t(suggestionsShown); ++i) {
        const QString suggestion = QString::fromStdString(suggestions[i]);
        QString text = suggestion;
        QAction *entry = add(text.replace(QLatin1Char('&'), QLatin1String("&&")), "spellSuggestion");
        connect(entry, &QAction::triggered, this, [this, word, misspelt, suggestion] {
            // Only the word the menu was opened on, as it still stands.
            if (word.selectedText() == misspelt)
                m_editor->replaceAsUser(word, suggestion);
        });
    }
    menu->insertSeparator(before);
    connect(add(tr("&Add to dictionary"), "spellAdd"), &QAction::triggered, this, [this, misspelt] {
        m_speller->addToPersonalList(utf8(misspelt));
        checkView();
    });
    connect(add(tr("&Ignore"), "spellIgnore"), &QAction::triggered, this, [this, misspelt] {
        m_speller->ignore(utf8(misspelt));
        checkView();
    });
    menu->insertSeparator(before);
}

} // namespace quillary
