// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../support/scriptedprompts.h"
#include "editor/noteeditor.h"
#include "window/sectionlistbox.h"
#include "window/tfrmmain.h"

#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace quillary {

// A shown main window whose questions are answered by `prompts` and whose
// time stamps are "12:00:00 15.12.2026", "12:00:01 ..." and so on.
class WindowTest : public testing::Test
{
protected:
    void SetUp() override { openWindow(); }

    void openWindow(const std::string &fileArgument = {}, bool show = true)
    {
        // The old window goes first, so it has written its placement before the new one starts.
        // Assigning over it would build the new window while the old one still lived.
        window.reset();
        WindowOptions options;
        options.fileArgument = fileArgument;
        // The window gets only a pointer, so the prompts must outlive it.
        options.prompts = &prompts;
        options.dateTimeStamp = [this] { return nextStamp(); };
        // A placement left by another test would move this window.
        options.iniFileName = m_settings.filePath(QStringLiteral("quillbox.ini")).toStdString();
        // These fields are read only here. SetUp has already opened a window, so a test that
        // changes one must call openWindow again.
        options.recoveryDelayMs = recoveryDelayMs;
        options.progressDelayMs = progressDelayMs;
        options.printer = printer;
        window = std::make_unique<TfrmMain>(options);
        if (show)
            showWindow();
    }

    void showWindow()
    {
        window->show();
        window->activateWindow();
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Seconds do not carry into minutes: 5 gives "12:00:05", but 60 would give "12:00:60".
    std::string stamp(int n) const
    {
        char text[32];
        std::snprintf(text, sizeof text, "12:00:%02d 15.12.2026", n);
        return text;
    }

    // The counter stands still while fixedStamp is set, and it is not reset when a window is
    // reopened within a test.
    std::string nextStamp() { return fixedStamp ? *fixedStamp : stamp(m_stamps++); }

    // The lookups go by type and object name and give null when nothing matches, so renaming a
    // widget breaks them at run time, not at compile time.
    NoteEditor *editor() const { return window->findChild<NoteEditor *>(QStringLiteral("txtMain")); }
    SectionListBox *list() const { return window->findChild<SectionListBox *>(QStringLiteral("lstSections")); }
    QToolButton *button(const char *name) const { return window->findChild<QToolButton *>(QLatin1String(name)); }
    NoteDocument &document() const { return window->document(); }

    std::string caption() const { return window->windowTitle().toStdString(); }
    QString editorText() const { return editor()->toPlainText(); }

    void click(const char *name)
    {
        QToolButton *b = button(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Types `text` into the editor; "\n" is the Enter key.
    void type(const QString &text)
    {
        editor()->setFocus();
        // Empty parts are kept, so "a\n" splits into "a" and "" and still presses Enter once,
        // after the "a".
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor(), Qt::Key_Return);
            QTest::keyClicks(editor(), lines[i]);
        }
    }

    std::vector<std::string> listNames() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < list()->count(); ++i)
            names.push_back(list()->name(i));
        return names;
    }

    // Selects item `row` as a single click would, without loading it.
    void clickItem(int row)
    {
        // The rectangle is in viewport coordinates, which is why the click goes to the viewport
        // and not to the list itself.
        const QRect rect = list()->visualItemRect(list()->item(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Outlives the window, which writes its placement when destroyed.
    QTemporaryDir m_settings;
    // Members are destroyed in reverse order, so this must stay declared above the window that
    // points to it.
    ScriptedPrompts prompts;
    std::optional<std::string> fixedStamp;
    int recoveryDelayMs = WindowOptions().recoveryDelayMs;
    int progressDelayMs = WindowOptions().progressDelayMs;
    QPrinter *printer = nullptr;
    std::unique_ptr<TfrmMain> window;

private:
    int m_stamps = 0;
};

} // namespace quillary
