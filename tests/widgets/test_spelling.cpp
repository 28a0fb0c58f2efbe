// SPDX-License-Identifier: GPL-3.0-or-later
// Spell checking in the editor: misspelt words in view underlined in red,
// the context menu's suggestions, "Add to dictionary" and "Ignore", and the
// menu's choices kept in the settings file. Enchant keeps its personal word
// lists in a folder of the test's, never in the user's own; the language is
// en_US, from Hunspell's dictionary that the test set-up installs.
#include "windowfixture.h"

#include "../support/filebytes.h"
#include "editor/spellcheck.h"
#include "window/spellingmenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QScrollBar>

namespace quillary {
namespace {

// Follows spell checking from the settings file and the dictionary to the ranges the editor
// underlines and the pixels it paints, and from the menus back to the text, the word list and the
// settings. Both the settings and Enchant's folder must be ready before the window opens, and the
// window must be gone before that folder is. Loading and checking run on their own time, so tests
// read the result through underlinedWords(), which waits for both. Calling openWindow() again
// stands for a restart: the files stay and the window's own state is lost.
class SpellingTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // Has to be set before the window opens, as the window is what starts Enchant.
        qputenv("ENCHANT_CONFIG_DIR", QFile::encodeName(m_enchant.path()));
        // Hunspell's dictionary, which the set-up installs: Aspell's provider
        // would also add words to the user's own ~/.aspell.*.pws.
        writeBytes(m_enchant.filePath(QStringLiteral("enchant.ordering")).toStdString(),
                   "*:hunspell\nen:hunspell\nen_US:hunspell\n");
        writeBytes(settingsFile(), "[Spelling]\nLanguage=en_US\nEnabled=1\n");
        // Comes last, because the base set-up opens the window on the files written above.
        WindowTest::SetUp();
    }
    // The window, and a dictionary it may still be loading, go before
    // Enchant's folder does: Enchant would make it again.
    void TearDown() override { window.reset(); }

    std::string settingsFile() const { return m_settings.filePath(QStringLiteral("quillbox.ini")).toStdString(); }
    SpellCheck *spellCheck() const { return editor()->findChild<SpellCheck *>(QStringLiteral("spellCheck")); }
    SpellingMenu *spellingMenu() const { return window->findChild<SpellingMenu *>(QStringLiteral("mnuSpelling")); }

    // The underlined words, once the editor has rested.
    QStringList underlinedWords() const
    {
        // EXPECT is used because gtest's ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !spellCheck()->isLoading(); }, 10000)) << "the dictionary loads";
        // A fixed wait, since an empty result looks the same whether the check found nothing or
        // has not run yet.
        QTest::qWait(pauseMs);
        QStringList words;
        const QString text = editor()->toPlainText();
        // Ranges count characters of the plain text, with the end excluded: in "a speling test"
        // the word is 2 to 9, so 7 characters are taken from position 2.
        for (const NoteEditor::TextRange &range : editor()->underlined())
            words << text.mid(range.from, range.to - range.from);
        return words;
    }

    // The first appearance of `word` in the document.
    QTextCursor find(const QString &word) const { return editor()->document()->find(word); }

    // Red pixels in the band just below `word`, as painted.
    int redPixelsUnder(const QString &word) const
    {
        const QTextCursor at = find(word);
        // cursorRect() gives the caret's rectangle, so one cursor is placed at each end of the
        // word to get its left and right edges. This holds for a word that stands on one line.
        QTextCursor startCursor = at;
        startCursor.setPosition(at.selectionStart());
        QTextCursor endCursor = at;
        endCursor.setPosition(at.selectionEnd());
        const QRect start = editor()->cursorRect(startCursor);
        const QRect end = editor()->cursorRect(endCursor);
        const QImage image = editor()->viewport()->grab().toImage();
        // Caret rectangles are in logical pixels, the grabbed image in device pixels: at a ratio
        // of 2, x = 10 is read from column 20.
        const qreal ratio = image.devicePixelRatio();
        int red = 0;
        // Eight rows around the bottom of the text line, three above it and four below, take in
        // the underline wherever the font puts it.
        for (int y = start.bottom() - 3; y <= start.bottom() + 4; ++y) {
            // Starts one pixel in and stops before the right edge, so that a neighbouring word's
            // underline is not counted.
            for (int x = start.left() + 1; x < end.left(); ++x) {
                const QColor c = image.pixelColor(int(x * ratio), int(y * ratio));
                // The comparison adds 1 or 0. Black text fails on the red part and a white
                // background on the green, while a softened red still passes.
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        }
        return red;
    }

    // Opens the editor's context menu on `word` and lets `act` at it.
    void contextMenuOn(const QString &word, const std::function<void(QMenu &)> &act)
    {
        QTextCursor middle = find(word);
        // The middle of the word, so that the point falls inside it and not on the border to the
        // next. Both ends are read before setPosition() clears the selection.
        middle.setPosition((middle.selectionStart() + middle.selectionEnd()) / 2);
        const QPoint at = editor()->cursorRect(middle).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(editor()->viewport(), &event);
        // The menu must have been opened without blocking: sendEvent() returns while it is still
        // up, and it can be found as the active popup.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // A failed ASSERT leaves this helper only; the calling test goes on without `act` having
        // run.
        ASSERT_TRUE(menu);
        act(*menu);
        menu->close();
    }

    // Picks entries by object name, which all suggestions share, and strips the ampersands that
    // mark mnemonics so that the texts compare as they are read.
    static QStringList entries(const QMenu &menu, const char *name)
    {
        QStringList texts;
        for (const QAction *action : menu.actions())
            if (action->objectName() == QLatin1String(name))
                texts << QString(action->text()).remove(QLatin1Char('&'));
        return texts;
    }

    // The spelling menu as it shows: each entry's text and whether it is enabled and checked.
    struct Entry {
        QString text;
        bool enabled;
        bool checked;
    };
    std::vector<Entry> spellingEntries() const
    {
        // popup() returns at once, where exec() would wait for the user; the entries are read
        // while the menu is up.
        spellingMenu()->popup(QPoint());
        std::vector<Entry> result;
        for (const QAction *action : spellingMenu()->actions())
            if (!action->isSeparator())
                result.push_back({action->text(), action->isEnabled(), action->isChecked()});
        spellingMenu()->close();
        return result;
    }
    // The result points into the vector passed in, so the vector has to outlive its use; it is
    // null if no entry has that text.
    static const Entry *entryOf(const std::vector<Entry> &entries, const QString &text)
    {
        for (const Entry &entry : entries)
            if (entry.text == text)
                return &entry;
        return nullptr;
    }

    static constexpr int pauseMs = 600; // longer than the checker's rest, with room

    // A fresh folder for each test: an added word lasts from one window to the next within a test,
    // but not into another test.
    QTemporaryDir m_enchant;
};

TEST_F(SpellingTest, MisspeltWordsInViewAreUnderlinedInRedCorrectOnesNot)
{
    type(QStringLiteral("Thiss is a speling test"));
    EXPECT_EQ(underlinedWords(), (QStringList{QStringLiteral("Thiss"), QStringLiteral("speling")}));
    EXPECT_GT(redPixelsUnder(QStringLiteral("speling")), 5);
    // Guards the count itself: a correct word in the same line must give no red at all.
    EXPECT_EQ(redPixelsUnder(QStringLiteral("test")), 0);
    // The underline is drawn over the text: the lines stay the user's bytes.
    EXPECT_EQ(editor()->lines(), std::vector<std::string>{"Thiss is a speling test"});
}

TEST_F(SpellingTest, NumbersCodeAndNonTextBytesAreNotChecked)
{
    // Appended instead of typed, since the last token starts with bytes that are not UTF-8 and
    // cannot come from a key press. The others hold a digit, underscores or a single letter.
    editor()->appendLines({"abc123 snake_case_name x y \xff\xfeqwz"});
    EXPECT_EQ(underlinedWords(), QStringList());
}

TEST_F(SpellingTest, OnlyTheParagraphsInViewAreChecked)
{
    // Each line has exactly one misspelt word, so the underlined blocks are a list of the
    // paragraphs that were checked.
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back("line number speling " + std::to_string(i));
    editor()->appendLines(lines);
    editor()->verticalScrollBar()->setValue(0);
    const auto checkedBlocks = [&] {
        // Called first for its wait; the ranges read below are then those of the present scroll
        // position.
        const QStringList words = underlinedWords();
        EXPECT_FALSE(words.isEmpty());
        std::vector<int> blocks;
        for (const NoteEditor::TextRange &range : editor()->underlined())
            blocks.push_back(editor()->document()->findBlock(range.from).blockNumber());
        std::vector<int> visible;
        // Stretches without characters are left out, as there is no word in them to underline.
        for (const NoteEditor::VisibleText &text : editor()->visibleText())
            if (text.to > text.from)
                visible.push_back(text.block.blockNumber());
        // Equality works both ways: nothing in view is missed, and no underline is left on
        // paragraphs scrolled away.
        EXPECT_EQ(blocks, visible);
        return blocks;
    };
    const std::vector<int> top = checkedBlocks();
    // Stops the test before front() is called on an empty vector.
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front(), 0);
    EXPECT_LT(top.size(), std::size_t(100));
    editor()->verticalScrollBar()->setValue(editor()->verticalScrollBar()->maximum());
    const std::vector<int> bottom = checkedBlocks();
    ASSERT_FALSE(bottom.empty());
    EXPECT_GT(bottom.front(), 2000);
}

TEST_F(SpellingTest, ASuggestionReplacesTheWordAsAnEditThatUndoTakesBack)
{
    type(QStringLiteral("a speling test"));
    ASSERT_EQ(underlinedWords(), QStringList{QStringLiteral("speling")});
    // A correct word comes first, to show that the spelling entries depend on the word under the
    // pointer.
    contextMenuOn(QStringLiteral("test"), [](QMenu &menu) {
        EXPECT_EQ(entries(menu, "spellSuggestion"), QStringList()) << "a correct word offers nothing";
        EXPECT_EQ(entries(menu, "spellAdd"), QStringList());
    });
    contextMenuOn(QStringLiteral("speling"), [](QMenu &menu) {
        const QStringList suggestions = entries(menu, "spellSuggestion");
        EXPECT_TRUE(suggestions.contains(QStringLiteral("spelling"))) << suggestions.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(entries(menu, "spellAdd"), QStringList{QStringLiteral("Add to dictionary")});
        EXPECT_EQ(entries(menu, "spellIgnore"), QStringList{QStringLiteral("Ignore")});
        // The spelling entries are put before the editor's usual ones, so the last entry is still
        // the editor's.
        EXPECT_EQ(menu.actions().constLast()->objectName(), QStringLiteral("select-all")) << "the editor's own entries follow";
        // actions() returns a list of its own, so the loop stays valid whatever the triggered
        // action does to the menu.
        for (QAction *action : menu.actions())
            if (action->objectName() == QLatin1String("spellSuggestion") && action->text() == QLatin1String("spelling"))
                action->trigger();
    });
    EXPECT_EQ(editorText(), QStringLiteral("a spelling test"));
    // The last four characters are the mark for unaccepted text, which shows that the suggestion
    // went in as a normal edit.
    EXPECT_EQ(caption().substr(caption().size() - 4), " ...") << "an edit of the user's";
    EXPECT_EQ(underlinedWords(), QStringList());
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editorText(), QStringLiteral("a speling test"));
    // Undo brings back the wrong word, and the text is checked again without any typing.
    EXPECT_EQ(underlinedWords(), QStringList{QStringLiteral("speling")});
}

TEST_F(SpellingTest, AnAddedWordStaysCorrectInANewWindowAnIgnoredOneOnlyInThisOne)
{
    type(QStringLiteral("blorptag zorbex"));
    ASSERT_EQ(underlinedWords(), (QStringList{QStringLiteral("blorptag"), QStringLiteral("zorbex")}));
    contextMenuOn(QStringLiteral("blorptag"), [](QMenu &menu) {
        menu.findChild<QAction *>(QStringLiteral("spellAdd"))->trigger();
    });
    // Read directly, without the wait in underlinedWords(), so the underline has to go as part of
    // the action itself.
    EXPECT_EQ(editor()->underlined().size(), 1u) << "at once";
    contextMenuOn(QStringLiteral("zorbex"), [](QMenu &menu) {
        menu.findChild<QAction *>(QStringLiteral("spellIgnore"))->trigger();
    });
    EXPECT_TRUE(editor()->underlined().empty());
    EXPECT_EQ(editorText(), QStringLiteral("blorptag zorbex")) << "neither changes the text";
    // The personal word list is Enchant's, in its configuration folder.
    EXPECT_NE(readBytes(m_enchant.filePath(QStringLiteral("en_US.dic")).toStdString()).find("blorptag"),
              std::string::npos);

    // The new window reads the word list from the folder, while the ignored word was known only to
    // the window that is gone.
    openWindow();
    type(QStringLiteral("blorptag zorbex"));
    EXPECT_EQ(underlinedWords(), QStringList{QStringLiteral("zorbex")});
}

TEST_F(SpellingTest, CheckingTurnedOffUnderlinesNothingAndStaysOff)
{
    type(QStringLiteral("a speling test"));
    ASSERT_EQ(underlinedWords(), QStringList{QStringLiteral("speling")});
    // Kept in a variable because the pointers from entryOf() below point into it.
    const auto menu = spellingEntries();
    const Entry *check = entryOf(menu, QStringLiteral("Check spelling"));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->checked);
    const Entry *english = entryOf(menu, QStringLiteral("en_US"));
    ASSERT_TRUE(english) << "the installed dictionaries are listed";
    EXPECT_TRUE(english->checked);
    spellingMenu()->findChild<QAction *>(QStringLiteral("spellEnabled"))->trigger();
    EXPECT_TRUE(editor()->underlined().empty());
    // The choice is written at once, not when the window closes, and the language beside it is
    // kept.
    EXPECT_EQ(readBytes(settingsFile()), "[Spelling]\nLanguage=en_US\nEnabled=0\n");
    // While checking is off, even a misspelt word offers no suggestions.
    contextMenuOn(QStringLiteral("speling"), [](QMenu &menu) {
        EXPECT_EQ(entries(menu, "spellSuggestion"), QStringList());
    });

    openWindow();
    type(QStringLiteral(" more speling"));
    EXPECT_EQ(underlinedWords(), QStringList());
    // The temporary vector lives to the end of the full expression, so the pointer into it is
    // still valid here.
    EXPECT_FALSE(entryOf(spellingEntries(), QStringLiteral("Check spelling"))->checked);
}

TEST_F(SpellingTest, ALanguageWithoutADictionaryIsToldQuietlyInTheMenu)
{
    // The window from the set-up has already read en_US, so it is dropped and a new one opened on
    // the changed file.
    window.reset();
    writeBytes(settingsFile(), "[Spelling]\nLanguage=xx_YY\nEnabled=1\n");
    openWindow();
    type(QStringLiteral("a speling test"));
    // The wait for loading must end here too, although there is no dictionary to load.
    EXPECT_EQ(underlinedWords(), QStringList());
    const auto menu = spellingEntries();
    const Entry *notice = entryOf(menu, QStringLiteral("No dictionary for xx_YY"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->enabled);
    const Entry *english = entryOf(menu, QStringLiteral("en_US"));
    ASSERT_TRUE(english);
    EXPECT_FALSE(english->checked);
    EXPECT_TRUE(prompts.asked.empty()) << "no box";

    // Choosing an installed one checks in it from then on.
    spellingMenu()->popup(QPoint());
    for (QAction *action : spellingMenu()->actions())
        if (action->text() == QLatin1String("en_US"))
            action->trigger();
    spellingMenu()->close();
    // The text typed before is checked in the newly chosen language without being edited.
    EXPECT_EQ(underlinedWords(), QStringList{QStringLiteral("speling")});
    EXPECT_EQ(readBytes(settingsFile()), "[Spelling]\nLanguage=en_US\nEnabled=1\n");
}

TEST_F(SpellingTest, NoDictionaryInstalledIsADisabledNotice)
{
    // An empty list is passed in directly, as the test set-up always has a dictionary installed.
    spellingMenu()->showLanguages({});
    std::vector<Entry> shown;
    for (const QAction *action : spellingMenu()->actions())
        if (!action->isSeparator())
            shown.push_back({action->text(), action->isEnabled(), action->isChecked()});
    // Stops here on a wrong count, since both entries are read by index below.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Check spelling"));
    EXPECT_EQ(shown[1].text, QStringLiteral("No dictionaries installed"));
    EXPECT_FALSE(shown[1].enabled);
}

} // namespace
} // namespace quillary
