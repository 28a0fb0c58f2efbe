// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/blockcounts.h"
#include "editor/displayedbreaks.h"
#include "editor/linestack.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QScrollBar;
class QTextLayout;

namespace quillary {

// A plain-text editor over bytes. It counts and reads its lines as they are
// displayed (a wrapped paragraph is several lines), appends lines at the end
// whatever the caret position, and raises changed() for every edit by the
// user and for appended lines, but never when the program empties it.
//
// What holds, between any two events:
// - The whole text is the paragraphs before the window (m_before, bytes),
//   the document's blocks (the window), and the paragraphs after it
//   (m_after, bytes), in that order. A text that fits the limits is held
//   whole and nothing waits outside.
// - The window holds at most the limits' paragraphs and characters, except
//   that the paragraphs it is built around and their neighbours are always
//   held whole, whatever their size, and so is a selection.
// - Text in the document is the bytes decoded losslessly (bytetext): a byte
//   that would not survive a widget, and a zero-width space of the user's,
//   stand as placeholders. The document also holds break marks (zero-width
//   spaces of ours, breakmarks.h) inside words too long to wrap cheaply;
//   they depend on their paragraph alone, never leave the editor (copy,
//   drag, textLines(), lines()) and the caret never rests inside a run of
//   them.
// - A caret whose paragraph the window moved away from waits outside
//   (m_parked), unseen, until a key, a paste or an input method needs it.
//   A caret the moved window places anew keeps the height Up and Down aim
//   at, in whole pixels (Qt keeps fractions, but lets one set only those).
// - Every reader speaks of the whole text: lines(), textLines(),
//   paragraphViews(), paragraphCount(), caretPlaces(), paragraphBlock(); code that reaches into
//   document() sees only the window. Moving the window clears the document's
//   undo steps.
class NoteEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    // How much of a text the document holds at most, in paragraphs and in
    // characters (a single longer paragraph is held whole, with its neighbours).
    struct WindowLimits {
        int paragraphs = 20000;
        qsizetype characters = qsizetype(8) << 20;
    };

    explicit NoteEditor(QWidget *parent = nullptr);
    ~NoteEditor() override;

    void setWindowLimits(WindowLimits limits) { m_limits = limits; }
    // Paragraphs of the whole text, and where the document's first one stands among them.
    int paragraphCount() const;
    int windowStart() const { return int(m_before.size()); }
    // Brings paragraph `paragraph` of the whole text into the document and returns its block.
    QTextBlock paragraphBlock(int paragraph);
    // Where the selection's anchor and the caret stand in the whole text,
    // also while the caret waits outside: paragraphs, and positions in the
    // text the document holds for them.
    struct CaretPlaces {
        int anchorParagraph = 0;
        int anchorColumn = 0;
        int paragraph = 0;
        int column = 0;
        bool operator==(const CaretPlaces &other) const
        {
            return anchorParagraph == other.anchorParagraph && anchorColumn == other.anchorColumn
                && paragraph == other.paragraph && column == other.column;
        }
    };
    CaretPlaces caretPlaces() const;

    // The displayed lines as bytes; a line break at the very end of the
    // text starts no further line, so an empty editor has none.
    std::vector<std::string> lines() const;
    // Whether lines() knows how every paragraph outside the window is
    // displayed without laying it out; it learns them while it is idle,
    // all but paragraphs of more than a few pages.
    bool knowsDisplayedLines() const;
    // The memory the paragraphs outside the window take, with their breaks.
    std::size_t heldOutsideBytes() const { return m_before.heldBytes() + m_after.heldBytes(); }

    // Appends each line on a line of its own: after a text that is empty or
    // ends with a line break comes the line and a break, otherwise a break
    // and the line. Raises changed() once for the whole batch.
    void appendLines(const std::vector<std::string> &lines);

    void clearText();
    // Whether the whole text is empty, not only the window the document holds.
    bool isEmpty() const { return !isWindowed() && document()->isEmpty(); }

    // The text split at its line breaks, not where it wraps, as bytes; no
    // break after the last entry, so an empty editor is one empty entry.
    std::vector<std::string> textLines() const;
    // The same paragraphs without copying those outside the window: views
    // into the editor's own bytes and into `window`, which takes the
    // window's paragraphs; they hold until the editor changes.
    std::vector<std::string_view> paragraphViews(std::vector<std::string> &window) const;
    // Shows exactly the text that textLines() gave; raises changed() once.
    void restoreText(const std::vector<std::string> &text);

    // Gives each paragraph of the whole text as bytes; true when `rewritten`
    // now holds the paragraph's new bytes, false to keep it.
    using ParagraphRewrite = std::function<bool(std::string_view paragraph, std::string &rewritten)>;
    // Rewrites the paragraphs `rewrite` changes, raising changed() once when
    // any did; false when none did. A text held whole changes in one step
    // the user can undo; a windowed one cannot be undone in part, so its
    // undo steps go, as when the window moves.
    bool rewriteParagraphs(const ParagraphRewrite &rewrite);
    // Puts `bytes` in place of the selection as typing would, one step to undo.
    void replaceSelection(std::string_view bytes);
    // Keeps the words and characters of the whole text from now on
    // (counting it once now), or stops; while it does, an edit costs a
    // count of the paragraphs it touched, and a move of the window one of
    // the paragraphs that moved (noteeditorcounts.cpp).
    void setCounting(bool counting);
    bool isCounting() const { return m_blockCounts != nullptr; }
    // Of the whole text while counting, line breaks not counted (textcounts.h).
    TextCounts counts() const;
    // Where the caret stands: its paragraph in the whole text, and the
    // characters before it there, as counts() counts them.
    struct CaretSpot {
        int paragraph = 0;
        std::uint64_t column = 0;
    };
    CaretSpot caretSpot() const;
    // Replaces what `range` selects in the document with `text` as an edit
    // of the user's: one undo step, changed() raised, the caret after it.
    void replaceAsUser(QTextCursor range, const QString &text);
    // The text on the displayed lines in view: each block with the part of
    // its text shown, [from, to).
    struct VisibleText {
        QTextBlock block;
        int from = 0;
        int to = 0;
    };
    std::vector<VisibleText> visibleText() const;
    // Ranges of the document's positions, [from, to), drawn with a red wavy
    // underline over the text; they change no layout. They follow the edits
    // that leave them alone, and go with an edit that touches them.
    struct TextRange {
        int from = 0;
        int to = 0;
    };
    void setUnderlined(std::vector<TextRange> ranges);
    const std::vector<TextRange> &underlined() const { return m_underlined; }

Q_SIGNALS:
    void changed();
    void entered();
    void keyReleased(int key);
    // The context menu is about to show at `position` (the viewport's);
    // entries added to `menu` now show in it.
    void contextMenuOpening(QMenu *menu, QPoint position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The editor breaks overlong words with marks of its own (see
    // breakmarks.h): they never leave it, and text coming in gets them.
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A place in the whole text: a paragraph and a position in its text.
    struct TextPlace {
        int paragraph = 0;
        int column = 0;
    };
    struct Caret {
        TextPlace anchor;
        TextPlace position;
        int verticalMovementX = -1; // where Up and Down aim, kept across moves of the window
    };
    // Where the view stands: line `line` of paragraph `paragraph` of the whole text at its top.
    struct ViewTop {
        int paragraph = 0;
        int line = 0;
    };
    // Paragraphs [begin, end) of the whole text.
    struct Span {
        int begin = 0;
        int end = 0;
        bool operator==(const Span &other) const { return begin == other.begin && end == other.end; }
        bool contains(int paragraph) const { return paragraph >= begin && paragraph < end; }
        bool contains(Span other) const { return other.begin >= begin && other.end <= end; }
    };

    bool isWindowed() const { return !m_before.empty() || !m_after.empty(); }
    // Whether a window would hold a text of `paragraphs`, `characters` in
    // all and `first` in its first paragraph whole, as showEndOfText() fills it.
    bool fitsInWindow(std::size_t paragraphs, std::size_t characters, std::size_t first) const;
    Span window() const;
    qsizetype paragraphSize(int paragraph) const;
    // Lines a page key moves the view by, and a little more.
    int pageLines() const;
    // The lines paragraph `paragraph` of the whole text is displayed in,
    // and those of `bytes` as a paragraph.
    int displayedLineCount(int paragraph) const;
    int lineCountOf(std::string_view bytes) const;
    // The lines Qt would count as a page at the whole text's end.
    int textEndPageStep() const;
    static bool isPageKey(const QKeyEvent *event);
    // Runs a page key as Qt runs it over the whole text (see noteeditorpaging.cpp).
    void pageKey(QKeyEvent *event);
    // Where `cursor` stands from the view's top, in fractions of a pixel.
    qreal caretTop(const QTextCursor &cursor) const;
    // Whether the view, from its top block down, holds the text's end.
    bool showsDocumentEnd() const;
    // Where paragraph `index` of `lines` breaks, learnt now unless remembered
    // (the settings checked by the caller).
    void breaksOf(const LineStack &lines, std::size_t index, Breaks &breaks) const;
    void layOutAsBlocks(QTextLayout &layout) const;
    // What the document's blocks are laid out with.
    LayoutSettings layoutSettings() const;
    // Forgets the breaks remembered outside the window when the document
    // is no longer laid out as they were.
    void checkRememberedBreaks() const;
    // Lays out paragraphs outside the window whose breaks are not known, a
    // short slice at a time while the event loop is idle.
    void scheduleBreakFill();
    void fillBreaks();
    // Paragraphs [first, last] and a page of lines beyond them both ways:
    // what a key or the view reaches from them.
    Span reachOf(int first, int last) const;
    // The span `reach`, grown while it is below the limits.
    Span windowAround(Span reach) const;
    // Makes `target` the document's text; the view stays at `top`, the
    // caret where it was.
    void setWindow(Span target, ViewTop top);
    // Puts every paragraph among those outside, then shows the text's end
    // with the caret there, as appending shows it, scrolling from `top`.
    void collectOutside();
    // Pushes the document's paragraphs onto those before it; the document
    // still holds them, until the caller replaces its text.
    void putWindowBefore();
    void showEndOfText(ViewTop top);
    // Makes the window hold what a key or the view reaches from paragraphs
    // [first, last], unless it does; the view stays where it is.
    void bringIntoWindow(int first, int last);
    void scheduleWindowCheck();
    void keepWindowAroundView();
    // The paragraphs of the whole text in view.
    Span viewParagraphs() const;
    TextPlace placeOf(int position) const;
    int positionOf(TextPlace place) const;
    // The caret of a window moved away from it waits outside, unseen,
    // until a key or an edit needs it.
    void park(const Caret &caret, int stand);
    void unpark();
    void forgetParkedCaret();
    void prepareWindowForKey(QKeyEvent *event);
    void bringWholeText();
    void syncSectionBar();
    ViewTop viewTop() const;
    // A view the window does not hold stands at the window's end on its side.
    void placeView(ViewTop top);
    void showParagraphAtTop(int paragraph);
    void appendDisplayedOutside(const LineStack &lines, bool fromTop, bool endsText,
                                std::vector<std::string> &result) const;
    // The lines appendDisplayedOutside() gives for `lines`, at most.
    std::size_t displayedLineCountOutside(const LineStack &lines) const;
    std::vector<std::string> windowParagraphs() const;
    void replaceDocumentText(const std::vector<std::string> &paragraphs);

    // Runs an edit of the user's, then brings the marks of the blocks it
    // changed up to date and takes the caret off any mark.
    void userEdit(const std::function<void()> &edit, bool backwards);
    void remarkBlocks(int from, int to);
    void stepOffMarks(bool backwards);
    // Undo and redo take a step that only brought the marks up to date
    // together with the edit it followed.
    void undoEdit();
    void redoEdit();
    // Whether a marks step lies between those places of the undo stack (-1: anywhere).
    bool marksStepBetween(int before, int after) const;

    bool m_programChange = false;
    bool m_userEdit = false;
    bool m_edited = false;
    bool m_revealCursorOnShow = false;

    WindowLimits m_limits;
    LineStack m_before; // the paragraphs before the window, in order
    LineStack m_after;  // the paragraphs after it, the next one on top
    std::optional<Caret> m_parked;
    // The steps of the document's undo stack that only re-marked blocks
    // after the edit in the step below, as the stack's places (what
    // availableUndoSteps() counts) before and after them; and where undo
    // stands, where the next step begins.
    struct MarksStep {
        int before = 0;
        int after = 0;
    };
    std::vector<MarksStep> m_marksSteps;
    int m_undoneTo = 0;
    int m_caretWidth = 1;
    QScrollBar *m_sectionBar = nullptr; // over the document's own bar: the whole text
    bool m_movingWindow = false;
    bool m_windowCheckPending = false;
    bool m_syncingBars = false;
    mutable LayoutSettings m_breaksSettings; // what the remembered breaks were laid out with
    bool m_breakFillPending = false;
    std::size_t m_breakFillNext = 0; // among those before, then those after
    bool m_breakFillFound = false; // since the walk last went back to the first paragraph
    // The text's end changes only while the window holds it.
    struct EndPageStep {
        LayoutSettings settings;
        int viewportHeight = 0;
        int lines = 0;
    };
    mutable std::optional<EndPageStep> m_endPageStep;
    // The caret's height in the view for the next page key, kept until the
    // caret is placed otherwise than by a page key or a moved window; and
    // whether Qt has forgotten it, as it does when the window moves.
    struct PageKeyHeight {
        qreal y = 0;
        bool forgottenByQt = false;
        // Where a caret waiting outside stood when it was placed anew: placed
        // elsewhere, it moved, also where its stand-in stood and Qt saw no move.
        std::optional<TextPlace> placedAnewFrom;
    };
    std::optional<PageKeyHeight> m_pageKeyHeight;
    bool m_paging = false;
    std::unique_ptr<BlockCounts> m_blockCounts; // of the window, while counting
    // Moves the underlined ranges after an edit of the document, and drops
    // those it touched. Plain positions, not cursors: Qt reports each cursor
    // an edit moved, a cost on every key.
    void underlinesFollowEdit(int position, int removed, int added);
    std::vector<TextRange> m_underlined;
};

} // namespace quillary
