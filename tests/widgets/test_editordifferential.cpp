// SPDX-License-Identifier: GPL-3.0-or-later
// Random texts and random actions played on three editors side by side: one
// holding a small window of the text, one holding all of it, and, for texts
// where the editor adds nothing of its own, a bare QPlainTextEdit. After every
// step the whole text, the displayed lines, the caret and what a copy put on
// the clipboard must agree. A failing case is shrunk to the fewest actions
// that still fail and printed with the line that replays it.
//
// Where Qt itself answers from state a moved window cannot carry over (the
// height page keys keep, fractions of the height Up and Down aim at, the
// view after a resize over line counts it estimated, the lines the wheel
// turns over paragraphs not laid out), the others are brought to the
// windowed editor's state, or all to the same, each in a function of its own.
//
// It plays cases for a time, not a count: a slow machine plays fewer of
// them, all from the same first seed. ctest plays it briefly; scripts/fuzz.sh
// plays it for longer from a seed of the moment. The cases that once found a
// difference are played every time as well.
//
// Still found beyond the first seeds ctest reaches, and not yet mended: Page
// Up with the caret far above the view after a run of page keys ends it at
// the view's top where Qt ends it near the bottom
// (QUILLARY_EDITOR_DIFF_REPLAY=2794:4,8,9,10,11,12); Page Up in a paragraph
// of 8 000 characters ends it 148 characters apart
// (QUILLARY_EDITOR_DIFF_REPLAY=1000962:1,2,3,4).
//
// QUILLARY_EDITOR_DIFF_SECONDS  how long to play (default 20); a case begun plays to its end
// QUILLARY_EDITOR_DIFF_SEED     the first case's seed (default 1; cases count up)
// QUILLARY_EDITOR_DIFF_REPLAY   "seed" or "seed:i,j,k": one case, or only its actions i, j, k
#include "editor/noteeditor.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quillary {
namespace {

using Lines = std::vector<std::string>;
using Random = std::mt19937;

int between(Random &random, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

bool chance(Random &random, int percent)
{
    return between(random, 1, 100) <= percent;
}

template<typename T>
const T &pick(Random &random, const std::vector<T> &choices)
{
    return choices[std::size_t(between(random, 0, int(choices.size()) - 1))];
}

// Pieces of text that exercise shaping, wrapping and the editor's own marks.
const std::vector<std::string> unusualPieces = {
    "e\xCC\x81",                       // a combining accent
    "\xF0\x9F\x98\x80",                // an emoji
    "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", // a ZWJ sequence
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",     // Arabic
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",             // Hebrew
    "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA", // CJK and kana
    "\t",
};
const std::string usersZeroWidthSpace = "\xE2\x80\x8B";

std::string word(Random &random, int letters)
{
    std::string text;
    for (int i = 0; i < letters; ++i)
        text += char('a' + between(random, 0, 25));
    return text;
}

// `ownMarks`: the text may hold what the editor keeps in a form of its own
// (the user's zero-width spaces, words long enough to carry break marks),
// where a bare editor is no measure.
std::string paragraph(Random &random, bool ownMarks)
{
    const int kind = between(random, 0, 99);
    if (kind < 10)
        return {};
    std::string text;
    if (kind < 45) {
        for (int words = between(random, 1, 5); words > 0; --words)
            text += word(random, between(random, 1, 8)) + " ";
    } else if (kind < 65) {
        for (int words = between(random, 15, 60); words > 0; --words)
            text += word(random, between(random, 1, 10)) + (chance(random, 10) ? "\t" : " ");
    } else if (kind < 75) {
        text = word(random, between(random, 40, 600));
    } else if (kind < 95) {
        for (int pieces = between(random, 2, 12); pieces > 0; --pieces)
            text += chance(random, 50) ? pick(random, unusualPieces) : word(random, between(random, 1, 6)) + " ";
        if (ownMarks && chance(random, 30))
            text.insert(text.size() / 2, usersZeroWidthSpace);
    } else {
        text = ownMarks ? word(random, between(random, 8300, 9000)) + " tail" : word(random, 300);
    }
    return text;
}

enum class Act {
    Type, Return, Backspace, Delete, Left, Right, Up, Down, Home, End, TextHome, TextEnd, PageUp, PageDown,
    SelectAll, Cut, Copy, Paste, Undo, Redo, Wheel, ScrollTo, Click, Resize, Append, FindSelect
};

const char *const actNames[] = {"type", "return", "backspace", "delete", "left", "right", "up", "down", "home",
                                "end", "ctrl+home", "ctrl+end", "page up", "page down", "ctrl+a", "ctrl+x",
                                "ctrl+c", "ctrl+v", "ctrl+z", "ctrl+shift+z", "wheel", "scroll to", "click",
                                "resize", "append", "find select"};

struct Action {
    Act act = Act::Type;
    bool shift = false;
    int times = 1;
    int a = 0, b = 0, c = 0; // what the act needs: a paragraph and columns, a point, a size, a delta
    std::string text;
};

std::string describe(const Action &action)
{
    std::ostringstream out;
    out << (action.shift ? "shift+" : "") << actNames[int(action.act)];
    if (action.times > 1)
        out << " x" << action.times;
    if (action.act == Act::Wheel || action.act == Act::ScrollTo || action.act == Act::Click
        || action.act == Act::Resize || action.act == Act::FindSelect)
        out << " (" << action.a << ", " << action.b << ", " << action.c << ")";
    if (!action.text.empty())
        out << " \"" << action.text << '"';
    return out.str();
}

struct Case {
    unsigned seed = 0;
    bool bare = false; // also played on a bare QPlainTextEdit
    Lines text;
    NoteEditor::WindowLimits limits;
    QSize size;
    std::vector<Action> actions;
};

Action randomAction(Random &random, const Case &c)
{
    const int paragraphs = int(c.text.size());
    Action action;
    action.act = Act(between(random, 0, int(Act::FindSelect)));
    switch (action.act) {
    case Act::Type:
        action.text = chance(random, 70) ? word(random, between(random, 1, 6)) + " " : pick(random, unusualPieces);
        break;
    case Act::Left:
    case Act::Right:
    case Act::Up:
    case Act::Down:
        action.times = between(random, 1, 30);
        action.shift = chance(random, 25);
        break;
    case Act::Home:
    case Act::End:
    case Act::TextHome:
    case Act::TextEnd:
    case Act::PageUp:
    case Act::PageDown:
        action.shift = chance(random, 25);
        action.times = action.act == Act::PageUp || action.act == Act::PageDown ? between(random, 1, 4) : 1;
        break;
    case Act::Backspace:
    case Act::Delete:
        action.times = between(random, 1, 4);
        break;
    case Act::Wheel:
        action.a = between(random, -6, 6) * 120;
        break;
    case Act::ScrollTo:
        action.a = between(random, 0, std::max(0, paragraphs - 1));
        break;
    case Act::Click:
        action.a = between(random, 2, c.size.width() - 20);
        action.b = between(random, 2, c.size.height() - 4);
        break;
    case Act::Resize:
        action.a = between(random, 180, 500);
        action.b = between(random, 100, 300);
        break;
    case Act::Append:
        action.text = word(random, between(random, 1, 12));
        break;
    case Act::FindSelect:
        action.a = between(random, 0, std::max(0, paragraphs - 1));
        action.b = between(random, 0, 40);
        action.c = action.b + between(random, 0, 8);
        break;
    default:
        break;
    }
    return action;
}

Case makeCase(unsigned seed)
{
    Random random(seed);
    Case c;
    c.seed = seed;
    c.bare = chance(random, 60);
    for (int count = between(random, 1, 120); count > 0; --count)
        c.text.push_back(paragraph(random, !c.bare));
    c.limits = {between(random, 3, 40), between(random, 200, 6000)};
    c.size = QSize(between(random, 200, 500), between(random, 100, 300));
    for (int count = between(random, 10, 60); count > 0; --count)
        c.actions.push_back(randomAction(random, c));
    return c;
}

// The editors of one case, loaded and shown alike: the bare one only where
// the case plays it.
struct Players {
    explicit Players(const Case &c) : playsBare(c.bare)
    {
        windowed.setWindowLimits(c.limits);
        for (QPlainTextEdit *editor : all()) {
            editor->resize(c.size);
            editor->show();
        }
        bare.setFont(whole.font());
        bare.setLineWrapMode(whole.lineWrapMode());
        bare.setWordWrapMode(whole.wordWrapMode());
        bare.setTabStopDistance(whole.tabStopDistance());
        bare.setHorizontalScrollBarPolicy(whole.horizontalScrollBarPolicy());
        bare.setVerticalScrollBarPolicy(whole.verticalScrollBarPolicy());
        bare.setTabChangesFocus(whole.tabChangesFocus());
        windowed.appendLines(c.text);
        whole.appendLines(c.text);
        bare.setPlainText(QString::fromStdString(wholeText(whole.textLines())));
        bare.moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
    }

    static std::string wholeText(const Lines &paragraphs)
    {
        std::string text;
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            text += (i ? "\n" : "") + paragraphs[i];
        return text;
    }

    std::vector<QPlainTextEdit *> others()
    {
        if (playsBare)
            return {&whole, &bare};
        return {&whole};
    }
    std::vector<QPlainTextEdit *> all()
    {
        std::vector<QPlainTextEdit *> editors = others();
        editors.insert(editors.begin(), &windowed);
        return editors;
    }

    const bool playsBare;

    NoteEditor windowed;
    NoteEditor whole;
    QPlainTextEdit bare;
};

QScrollBar *barOf(QPlainTextEdit &editor)
{
    QScrollBar *own = editor.findChild<QScrollBar *>(QStringLiteral("sectionScrollBar"));
    return own && own->isVisible() ? own : editor.verticalScrollBar();
}

// Lays out `editor`'s paragraphs before `end`, all of them when it is none.
void layOutBefore(QPlainTextEdit &editor, const QTextBlock &end = {})
{
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(editor.document()->documentLayout());
    for (QTextBlock block = editor.document()->begin(); block.isValid() && block != end; block = block.next())
        layout->ensureBlockLayout(block);
}

void play(const Action &action, QPlainTextEdit &editor)
{
    auto keys = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (action.shift)
            modifiers |= Qt::ShiftModifier;
        for (int i = 0; i < action.times; ++i) {
            QTest::keyClick(&editor, key, modifiers);
            QCoreApplication::processEvents();
        }
    };
    switch (action.act) {
    case Act::Type:
        // As an input method commits it; the editor's Tab key moves the focus.
        QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString::fromStdString(action.text),
                            Qt::NoModifier);
        break;
    case Act::Return: keys(Qt::Key_Return); break;
    case Act::Backspace: keys(Qt::Key_Backspace); break;
    case Act::Delete: keys(Qt::Key_Delete); break;
    case Act::Left: keys(Qt::Key_Left); break;
    case Act::Right: keys(Qt::Key_Right); break;
    case Act::Up: keys(Qt::Key_Up); break;
    case Act::Down: keys(Qt::Key_Down); break;
    case Act::Home: keys(Qt::Key_Home); break;
    case Act::End: keys(Qt::Key_End); break;
    case Act::TextHome: keys(Qt::Key_Home, Qt::ControlModifier); break;
    case Act::TextEnd: keys(Qt::Key_End, Qt::ControlModifier); break;
    case Act::PageUp: keys(Qt::Key_PageUp); break;
    case Act::PageDown: keys(Qt::Key_PageDown); break;
    case Act::SelectAll: keys(Qt::Key_A, Qt::ControlModifier); break;
    case Act::Cut: keys(Qt::Key_X, Qt::ControlModifier); break;
    case Act::Copy: keys(Qt::Key_C, Qt::ControlModifier); break;
    case Act::Paste: keys(Qt::Key_V, Qt::ControlModifier); break;
    case Act::Undo: keys(Qt::Key_Z, Qt::ControlModifier); break;
    case Act::Redo: keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); break;
    case Act::Wheel: {
        // Qt turns the view by lines it counts, one for each paragraph it has
        // not laid out, and which those are differs with each editor's past
        // (the windowed one lays out a page above its end for its bar).
        layOutBefore(editor);
        const QPointF at(20, 20);
        QWheelEvent wheel(at, editor.viewport()->mapToGlobal(at), QPoint(), QPoint(0, action.a), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(editor.viewport(), &wheel);
        break;
    }
    case Act::ScrollTo: {
        QScrollBar *bar = barOf(editor);
        // The windowed editor's own bar counts paragraphs; the others count lines.
        if (bar->objectName() == QLatin1String("sectionScrollBar"))
            bar->setValue(action.a);
        else {
            // Counted from laid-out paragraphs: Qt counts one line for each it has not laid out yet.
            // Past the last paragraph, as the section bar, to the end.
            const QTextBlock target =
                editor.document()->findBlockByNumber(std::min(action.a, editor.document()->blockCount() - 1));
            layOutBefore(editor, target);
            bar->setValue(target.firstLineNumber());
        }
        break;
    }
    case Act::Click:
        QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(action.a, action.b));
        break;
    case Act::Resize:
        editor.resize(action.a, action.b);
        break;
    case Act::Append:
        if (auto *noteEditor = qobject_cast<NoteEditor *>(&editor)) {
            noteEditor->appendLines({action.text});
        } else {
            // The editor's own rule: after an empty text or a line break, the
            // line and a break; and, as there, not the user's to undo.
            editor.document()->setUndoRedoEnabled(false);
            QTextCursor end(editor.document());
            end.movePosition(QTextCursor::End);
            const QString text = editor.document()->toPlainText();
            const QString line = QString::fromStdString(action.text);
            end.insertText(text.isEmpty() || text.endsWith(QLatin1Char('\n')) ? line + QLatin1Char('\n')
                                                                               : QLatin1Char('\n') + line);
            editor.document()->setUndoRedoEnabled(true);
            editor.setTextCursor(end);
        }
        break;
    case Act::FindSelect: {
        auto *noteEditor = qobject_cast<NoteEditor *>(&editor);
        const int paragraph = std::min(action.a, editor.document()->blockCount() - 1);
        const QTextBlock block = noteEditor ? noteEditor->paragraphBlock(std::min(action.a, noteEditor->paragraphCount() - 1))
                                            : editor.document()->findBlockByNumber(paragraph);
        // Find selects whole characters: a column inside a surrogate pair stands for the pair's start.
        const QString text = block.text();
        const auto column = [&](int wanted) {
            int at = std::min(wanted, block.length() - 1);
            if (at > 0 && at < text.size() && text[at].isLowSurrogate())
                --at;
            return block.position() + at;
        };
        QTextCursor cursor(block);
        cursor.setPosition(column(action.b));
        cursor.setPosition(column(action.c), QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        break;
    }
    }
    QCoreApplication::processEvents();
}

// What the user sees of an editor: its text, its displayed lines, the caret.
struct Seen {
    Lines text;
    Lines lines;
    NoteEditor::CaretPlaces caret;
    std::string clipboard;
};

NoteEditor::CaretPlaces placesOf(const QPlainTextEdit &editor)
{
    const QTextCursor cursor = editor.textCursor();
    const QTextBlock anchor = editor.document()->findBlock(cursor.anchor());
    const QTextBlock position = editor.document()->findBlock(cursor.position());
    return {anchor.blockNumber(), cursor.anchor() - anchor.position(), position.blockNumber(),
            cursor.position() - position.position()};
}

// A bare editor's displayed lines, read as NoteEditor::lines() reads its own.
Lines displayedLines(QPlainTextEdit &editor)
{
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(editor.document()->documentLayout());
    Lines lines;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        const QString text = block.text();
        const QTextLayout *blockLayout = block.layout();
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            lines.push_back(text.mid(line.textStart(), line.textLength()).toStdString());
        }
    }
    // A line break at the very end starts no further line.
    if (!lines.empty() && lines.back().empty() && editor.document()->blockCount() > 1)
        lines.pop_back();
    if (editor.document()->isEmpty())
        lines.clear();
    return lines;
}

Seen seen(QPlainTextEdit &editor)
{
    if (auto *noteEditor = qobject_cast<NoteEditor *>(&editor))
        return {noteEditor->textLines(), noteEditor->lines(), noteEditor->caretPlaces(), {}};
    Lines text;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        text.push_back(block.text().toStdString());
    return {text, displayedLines(editor), placesOf(editor), {}};
}

std::string difference(const Seen &got, const Seen &wanted)
{
    auto lines = [](const Lines &a, const Lines &b, const char *what) -> std::string {
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            const std::string x = i < a.size() ? a[i] : "<none>";
            const std::string y = i < b.size() ? b[i] : "<none>";
            if (x != y)
                return std::string(what) + " " + std::to_string(i) + ": \"" + x.substr(0, 80) + "\" where \""
                    + y.substr(0, 80) + "\"";
        }
        return {};
    };
    if (std::string d = lines(got.text, wanted.text, "paragraph"); !d.empty())
        return d;
    if (std::string d = lines(got.lines, wanted.lines, "displayed line"); !d.empty())
        return d;
    if (!(got.caret == wanted.caret)) {
        auto place = [](const NoteEditor::CaretPlaces &c) {
            return std::to_string(c.anchorParagraph) + ":" + std::to_string(c.anchorColumn) + "-"
                + std::to_string(c.paragraph) + ":" + std::to_string(c.column);
        };
        return "caret " + place(got.caret) + " where " + place(wanted.caret);
    }
    if (got.clipboard != wanted.clipboard)
        return "clipboard \"" + got.clipboard.substr(0, 80) + "\" where \"" + wanted.clipboard.substr(0, 80) + "\"";
    return {};
}

// Whether playing `action` may leave the windowed editor where one holding
// the whole text would not be, for a difference the editor documents.
bool documentedDifference(const Action &action, NoteEditor &windowed, NoteEditor &whole)
{
    const QTextDocument &a = *windowed.document();
    const QTextDocument &b = *whole.document();
    switch (action.act) {
    case Act::Undo:
        // Moving the window clears the document's own undo steps.
        return a.isUndoAvailable() != b.isUndoAvailable() || a.availableUndoSteps() != b.availableUndoSteps();
    case Act::Redo:
        return a.isRedoAvailable() != b.isRedoAvailable() || a.availableRedoSteps() != b.availableRedoSteps();
    case Act::ScrollTo: {
        // The section bar counts paragraphs, and its last value stands for the
        // text's end as well as for the paragraph at the top of that view: a
        // move to where it stands moves nothing, where the others would bring
        // that paragraph's first line to the top.
        const QScrollBar *bar = barOf(windowed);
        return bar->objectName() == QLatin1String("sectionScrollBar")
            && bar->value() == std::clamp(action.a, bar->minimum(), bar->maximum());
    }
    default:
        return false;
    }
}

// The displayed line, counted from the text's start, that a place in
// `editor`'s text is on.
int lineAt(QPlainTextEdit &editor, int paragraph, int column)
{
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(editor.document()->documentLayout());
    int line = 0;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        if (block.blockNumber() == paragraph)
            return line + block.layout()->lineForTextPosition(std::min(column, block.length() - 1)).lineNumber();
        line += block.layout()->lineCount();
    }
    return line;
}

// The others take the windowed editor's caret and where Up and Down aim
// from it, which Qt keeps across a run of those keys and of page keys: a
// caret merely placed there would aim from where it stands.
void takeWindowedCaret(Players &players, const NoteEditor::CaretPlaces &places)
{
    const int aim = players.windowed.textCursor().verticalMovementX();
    for (QPlainTextEdit *other : players.others()) {
        auto positionOf = [&](int paragraph, int column) {
            const QTextBlock block = other->document()->findBlockByNumber(paragraph);
            return block.position() + std::min(column, block.length() - 1);
        };
        QTextCursor cursor(other->document());
        cursor.setPosition(positionOf(places.anchorParagraph, places.anchorColumn));
        cursor.setPosition(positionOf(places.paragraph, places.column), QTextCursor::KeepAnchor);
        cursor.setVerticalMovementX(aim);
        other->setTextCursor(cursor);
    }
}

// The start of the line that fills the top of the view: Qt may leave the
// one above it showing a pixel, when it places the view in fractions of a
// pixel. Found by its height: the place at a line's left edge may be where
// the line above ends, in right-to-left text.
QTextCursor topOfView(QPlainTextEdit &editor)
{
    const int y = editor.fontMetrics().lineSpacing() / 2;
    const QTextBlock block = editor.cursorForPosition(QPoint(0, y)).block();
    QTextCursor top(block);
    for (int line = 1; line < block.layout()->lineCount(); ++line) {
        QTextCursor start(block);
        start.setPosition(block.position() + block.layout()->lineAt(line).textStart());
        if (editor.cursorRect(start).top() > y)
            break;
        top = start;
    }
    return top;
}

// Laying a text out anew at another width, Qt keeps the view's top line,
// and where the view may end depends on the line counts it has estimated
// for paragraphs not yet laid out; those differ with what each editor laid
// out before. After a resize the others take the windowed editor's view.
void showViewOf(NoteEditor &windowed, QPlainTextEdit &other)
{
    const QTextCursor top = topOfView(windowed);
    const int line = top.block().layout()->lineForTextPosition(top.positionInBlock()).lineNumber();
    const QTextBlock same = other.document()->findBlockByNumber(windowed.windowStart() + top.blockNumber());
    qobject_cast<QPlainTextDocumentLayout *>(other.document()->documentLayout())->ensureBlockLayout(same);
    other.verticalScrollBar()->setValue(same.firstLineNumber() + line);
}

bool isPageKey(const Action &action)
{
    return action.act == Act::PageUp || action.act == Act::PageDown;
}

// Qt keeps the caret's height in the view from the first of a run of page
// keys until the caret is placed otherwise, and the editor keeps it across
// its window's moves. The others, placed at the windowed editor's caret,
// start a new run from there, and cannot take its height: the windowed
// editor starts one too, its caret placed beside itself, where the view
// stays, and back.
void startPageKeysAfresh(QPlainTextEdit &editor)
{
    const QTextCursor caret = editor.textCursor();
    for (const QTextCursor::MoveOperation move : {QTextCursor::StartOfLine, QTextCursor::EndOfLine,
                                                  QTextCursor::PreviousCharacter, QTextCursor::NextCharacter}) {
        QTextCursor beside(editor.document());
        beside.setPosition(caret.position());
        beside.movePosition(move);
        if (beside.position() != caret.position() && editor.viewport()->rect().contains(editor.cursorRect(beside))) {
            editor.setTextCursor(beside);
            editor.setTextCursor(caret);
            return;
        }
    }
}

// A page key goes a page from the view, and which line comes to the top
// turns on whether a paragraph fits the view, measured in fractions of a
// pixel that Qt sums from where its view last stood. A window built anew
// starts that sum afresh, so a page key may leave the view a paragraph's
// lines from where Qt leaves it over the whole text, and the caret, which
// keeps its height in the view, as far and a line. That much is taken as agreement,
// and the others take the windowed editor's view and caret.
bool pageKeyLineApart(const Action &action, Players &players, const Seen &windowed, const Seen &whole)
{
    if (!isPageKey(action))
        return false;
    const QTextCursor windowedTop = topOfView(players.windowed);
    const QTextCursor wholeTop = topOfView(players.whole);
    const int windowedTopParagraph = players.windowed.windowStart() + windowedTop.blockNumber();
    const int viewApart = lineAt(players.whole, windowedTopParagraph, windowedTop.positionInBlock())
        - lineAt(players.whole, wholeTop.blockNumber(), wholeTop.positionInBlock());
    const int caretApart = lineAt(players.whole, windowed.caret.paragraph, windowed.caret.column)
        - lineAt(players.whole, whole.caret.paragraph, whole.caret.column);
    const int paragraphLines = std::max(
        players.whole.document()->findBlockByNumber(windowedTopParagraph).layout()->lineCount(),
        wholeTop.block().layout()->lineCount());
    if ((viewApart == 0 && windowed.caret == whole.caret) || std::abs(viewApart) > paragraphLines
        || std::abs(caretApart - viewApart) > 1)
        return false;
    if (!(windowed.caret == whole.caret)) {
        takeWindowedCaret(players, windowed.caret);
        startPageKeysAfresh(players.windowed);
    }
    for (QPlainTextEdit *other : players.others())
        showViewOf(players.windowed, *other);
    return true;
}

// Whether Up or Down lands at `columns` of the windowed editor's paragraph
// `paragraph`, on one displayed line, for aims that share the whole pixel
// `x` (Qt measures text in 64ths of a pixel).
bool landWithinAPixel(NoteEditor &windowed, int paragraph, std::initializer_list<int> columns, int x)
{
    const QTextBlock block = windowed.document()->findBlockByNumber(paragraph - windowed.windowStart());
    const QTextLine line = block.layout()->lineForTextPosition(*columns.begin());
    std::set<int> landings;
    for (int sixtyfourth = 0; sixtyfourth < 64; ++sixtyfourth)
        landings.insert(line.xToCursor(x + sixtyfourth / 64.0));
    return std::all_of(columns.begin(), columns.end(), [&](int column) { return landings.count(column) > 0; });
}

// Up and Down aim at a height Qt keeps in fractions of a pixel, taken from
// where the caret was placed, at the width of that moment. The editor can
// set it only in whole pixels across a move of the window (all QTextCursor
// lets one set), and a window built anew takes it from its fresh layout, so
// the caret may land a character apart: beside it, or, where a line ends in
// a blank, past it at the next line's start; or, where the aim falls at the
// end of a right-to-left run, at the run's other end. That much is taken as
// agreement, and the others' carets follow the windowed one's and aim at
// its height.
bool verticalMoveCharacterApart(const Action &action, Players &players, const Seen &windowed, const Seen &whole)
{
    if ((action.act != Act::Up && action.act != Act::Down) || windowed.caret == whole.caret)
        return false;
    const NoteEditor::CaretPlaces &a = windowed.caret;
    const NoteEditor::CaretPlaces &b = whole.caret;
    const int x = players.windowed.textCursor().verticalMovementX();
    if (a.paragraph != b.paragraph
        || (std::abs(a.column - b.column) > 2 && !landWithinAPixel(players.windowed, a.paragraph, {a.column, b.column}, x)))
        return false;
    takeWindowedCaret(players, a);
    return true;
}

// Where the windowed editor's window stands: the paragraphs before it and
// after it, which an edit inside it leaves alone.
std::pair<int, int> windowOf(NoteEditor &windowed)
{
    return {windowed.windowStart(),
            windowed.paragraphCount() - windowed.windowStart() - windowed.document()->blockCount()};
}

// A moved window clears the windowed editor's undo steps, and the others'
// go too: Qt merges typing into the step before it, which the windowed
// editor no longer has, so the same number of steps may undo more there.
void forgetUndoSteps(Players &players)
{
    for (QPlainTextEdit *other : players.others())
        other->document()->clearUndoRedoStacks();
}

// An action as the steps compared one by one: each Up, Down and page key on
// its own, as a character or a line apart after one may be more after the next.
std::vector<Action> comparedSteps(const Action &action)
{
    if ((action.act != Act::Up && action.act != Act::Down && !isPageKey(action)) || action.times <= 1)
        return {action};
    Action single = action;
    single.times = 1;
    return std::vector<Action>(std::size_t(action.times), single);
}

// Plays `actions` of case `c` (all of them when empty); the first
// difference found, with the step it was found after, or nothing.
std::optional<std::string> run(const Case &c, const std::vector<std::size_t> &actions)
{
    Players players(c);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("clip"));
    std::string shared = "clip";
    for (std::size_t step = 0; step < actions.size(); ++step) {
        for (Action action : comparedSteps(c.actions[actions[step]])) {
            if (documentedDifference(action, players.windowed, players.whole))
                continue;
            if (action.act == Act::Click) {
                // At the middle of a displayed line: the editors may place the
                // same view a pixel apart (Qt sums fractional line heights from
                // where it last laid out), and a click on a line's edge would
                // tell that, not where the caret goes.
                const QPoint at(action.a, action.b);
                action.b = players.windowed.cursorRect(players.windowed.cursorForPosition(at)).center().y();
            }
            const std::pair<int, int> windowBefore = windowOf(players.windowed);
            std::vector<Seen> seenNow;
            for (QPlainTextEdit *editor : players.all()) {
                clipboard->setText(QString::fromStdString(shared));
                editor->setFocus();
                play(action, *editor);
                if (editor != &players.windowed && action.act == Act::Resize) {
                    showViewOf(players.windowed, *editor);
                }
                Seen s = seen(*editor);
                s.clipboard = clipboard->text().toStdString();
                seenNow.push_back(std::move(s));
            }
            shared = seenNow.front().clipboard;
            if (windowOf(players.windowed) != windowBefore)
                forgetUndoSteps(players);
            if (pageKeyLineApart(action, players, seenNow[0], seenNow[1])
                || verticalMoveCharacterApart(action, players, seenNow[0], seenNow[1])) {
                for (Seen &other : seenNow)
                    other.caret = seenNow.front().caret;
            }
            for (std::size_t other = 1; other < seenNow.size(); ++other) {
                const std::string d = difference(seenNow.front(), seenNow[other]);
                if (!d.empty())
                    return std::string(other == 1 ? "windowed against whole" : "windowed against bare") + ", after step "
                        + std::to_string(step) + " (" + describe(c.actions[actions[step]]) + "): " + d;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::size_t> allActions(const Case &c)
{
    std::vector<std::size_t> all(c.actions.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

// Drops every action whose absence still leaves a failure, last first.
std::vector<std::size_t> shrink(const Case &c, std::vector<std::size_t> actions)
{
    for (std::size_t i = actions.size(); i-- > 0;) {
        std::vector<std::size_t> fewer = actions;
        fewer.erase(fewer.begin() + std::ptrdiff_t(i));
        if (run(c, fewer))
            actions = fewer;
    }
    return actions;
}

std::string report(const Case &c, const std::vector<std::size_t> &actions, const std::string &failure)
{
    std::ostringstream out;
    out << failure << "\ncase " << c.seed << ": " << c.text.size() << " paragraphs, window of "
        << c.limits.paragraphs << " paragraphs / " << c.limits.characters << " characters, editor "
        << c.size.width() << "x" << c.size.height() << (c.bare ? ", with a bare editor" : "") << "\n";
    std::string replay;
    for (const std::size_t i : actions) {
        out << "  " << i << ": " << describe(c.actions[i]) << "\n";
        replay += (replay.empty() ? "" : ",") + std::to_string(i);
    }
    out << "replay: QUILLARY_EDITOR_DIFF_REPLAY=" << c.seed << ":" << replay;
    return out.str();
}

unsigned long environmentNumber(const char *name, unsigned long fallback)
{
    const char *value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

// Plays case `seed`; on a difference, the shrunk case and its replay line.
std::optional<std::string> failureOf(unsigned seed)
{
    const Case c = makeCase(seed);
    const std::optional<std::string> failure = run(c, allActions(c));
    if (!failure)
        return std::nullopt;
    const std::vector<std::size_t> fewest = shrink(c, allActions(c));
    return report(c, fewest, run(c, fewest).value_or(*failure));
}

// Cases that once found a fault of the editor's or a state the others were
// not brought to, beyond the first seeds the timed test reaches.
TEST(EditorDifferential, CasesThatOnceDifferAgree)
{
    if (std::getenv("QUILLARY_EDITOR_DIFF_REPLAY"))
        GTEST_SKIP() << "replaying one case";
    for (const unsigned seed :
         {196u, 585u, 655u, 659u, 1151u, 1402u, 2030u, 147093157u, 492905620u, 609994769u, 609995433u}) {
        if (const std::optional<std::string> failure = failureOf(seed))
            ADD_FAILURE() << *failure;
    }
}

TEST(EditorDifferential, RandomActionsAgreeOnEveryEditor)
{
    if (const char *replay = std::getenv("QUILLARY_EDITOR_DIFF_REPLAY")) {
        std::istringstream in(replay);
        unsigned seed = 0;
        in >> seed;
        const Case c = makeCase(seed);
        std::vector<std::size_t> actions;
        if (in.get() == ':') {
            for (std::size_t i = 0; in >> i; in.ignore())
                actions.push_back(i);
        } else {
            actions = allActions(c);
        }
        const std::optional<std::string> failure = run(c, actions);
        EXPECT_FALSE(failure) << report(c, actions, failure.value_or(""));
        return;
    }
    const auto seconds = std::chrono::seconds(environmentNumber("QUILLARY_EDITOR_DIFF_SECONDS", 20));
    const auto end = std::chrono::steady_clock::now() + seconds;
    unsigned seed = unsigned(environmentNumber("QUILLARY_EDITOR_DIFF_SEED", 1));
    const unsigned first = seed;
    for (; std::chrono::steady_clock::now() < end; ++seed) {
        if (const std::optional<std::string> failure = failureOf(seed)) {
            ADD_FAILURE() << *failure;
            return;
        }
    }
    std::printf("cases %u to %u played\n", first, seed - 1);
}

} // namespace
} // namespace quillary
