// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's placement store: when the settings file is read and
// written over the window's life, and what an unwritable file does.
#include "../support/diskfaults.h"
#include "../support/filebytes.h"
#include "placement/inifile.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace quillary {
namespace {

using Names = std::vector<std::string>;

// Follows the placement through a window's life: it is read when the window is made, written once
// at close, and written at destruction if no close managed to do it. The helpers look at the
// settings file itself and not at the window's state.
class WindowPlacement : public WindowTest
{
protected:
    std::string settings() const { return m_settings.filePath(QStringLiteral("quillbox.ini")).toStdString(); }
    std::optional<std::string> stored(const char *key) const
    {
        return readProfileString(readBytes(settings()), "TfrmMain", key);
    }
};

TEST_F(WindowPlacement, CloseWritesTheNineKeysOnceAndDestructionNothingMore)
{
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settings()))); // showing only reads
    window->move(300, 200);
    window->resize(500, 400);
    ASSERT_TRUE(window->close());
    const std::string written = readBytes(settings());
    std::vector<std::string> keys;
    std::istringstream lines(written);
    // getline() leaves the carriage return at the line's end. Cutting there, at "=" or at "("
    // reduces keys and section title to bare names, so a key with a bracketed suffix shows up here
    // as a second NormPos or MinMaxPos.
    for (std::string line; std::getline(lines, line);)
        keys.push_back(line.substr(0, line.find_first_of("=(\r")));
    EXPECT_EQ(keys, (Names{"[TfrmMain]", "FormVersion", "Flags", "ShowCmd", "PixelsPerInch", "MinMaxPos",
                           "MinMaxPos", "NormPos", "NormPos", "Visible"}));
    EXPECT_EQ(stored("Visible"), "0");
    EXPECT_EQ(stored("ShowCmd"), "1");

    window.reset();
    EXPECT_EQ(readBytes(settings()), written);
}

TEST_F(WindowPlacement, NextWindowComesBackWhereTheLastClosed)
{
    window->move(300, 200);
    window->resize(500, 400);
    const QRect frame = window->frameGeometry();
    ASSERT_TRUE(window->close());
    openWindow();
    EXPECT_EQ(window->frameGeometry(), frame);
}

TEST_F(WindowPlacement, TheStartReadsTheSettingsOnceForThePlacementToo)
{
    window->move(300, 200);
    window->resize(500, 400);
    const QRect frame = window->frameGeometry();
    ASSERT_TRUE(window->close());
    // The second argument holds back the show, which leaves a gap between reading and placing in
    // which the file can be removed.
    openWindow({}, false);
    // Gone before the first show, which places the window as the start read it.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(settings())));
    showWindow();
    EXPECT_EQ(window->frameGeometry(), frame);
}

TEST_F(WindowPlacement, CancelledCloseWritesNothing)
{
    // Unaccepted text makes the close ask, and Cancel then stops it.
    type("unaccepted");
    prompts.yesNoCancelAnswers = {Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settings())));
}

TEST_F(WindowPlacement, DestructionWithoutCloseWritesVisibleOne)
{
    window.reset();
    EXPECT_EQ(stored("Visible"), "1");
}

TEST_F(WindowPlacement, UnwritableFileIsReportedAtCloseAndAtDestruction)
{
    const std::string before = "[TfrmMain]\r\nFormVersion=0\r\n";
    writeBytes(settings(), before);
    DiskFaults faults;
    if (!faults.makeImmutable(settings()))
        GTEST_SKIP() << "cannot make a file immutable here (needs root on ext4 or tmpfs)";
    const std::string error = "Unable to write to " + settings() + ".";
    EXPECT_TRUE(window->close()); // the close goes on
    EXPECT_EQ(prompts.errors(), Names{error});
    // The failed write at close does not count as done, so destruction tries again and reports the
    // same error a second time.
    window.reset();
    EXPECT_EQ(prompts.errors(), (Names{error, error}));
    EXPECT_EQ(readBytes(settings()), before);
}

TEST(SettingsFile, LiesBesideTheProgramWhateverTheCurrentFolder)
{
    const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/quillbox.ini");
    // A file left by an earlier run would make the check for its existence succeed without a
    // write.
    QFile::remove(expected);
    const QString home = QDir::currentPath();
    QTemporaryDir elsewhere;
    QDir::setCurrent(elsewhere.path());
    {
        // The inner block destroys the window, which writes the file, before the checks. prompts
        // is declared first and so outlives the window that uses it.
        ScriptedPrompts prompts;
        WindowOptions options;
        options.prompts = &prompts;
        TfrmMain window(options);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QDir::setCurrent(home);
    EXPECT_TRUE(QFile::exists(expected));
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("quillbox.ini"))));
    QFile::remove(expected);
}

// Another user who may write in the configuration folder could swap the
// settings file for a link to one of the user's files.
TEST(SettingsFile, InAFolderOthersMayWriteIsRefusedWithAMessageAndNothingIsKept)
{
    QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/quillbox.ini"));
    QTemporaryDir config;
    const std::string folder = QFile::encodeName(config.filePath(QStringLiteral("quillary"))).toStdString();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // mkdir() applies the umask to its mode; chmod() does not, so the folder really is writable by
    // others.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string secret = QFile::encodeName(config.filePath(QStringLiteral("secret"))).toStdString();
    writeBytes(secret, "the user's own\n");
    ASSERT_EQ(::symlink(secret.c_str(), (folder + "/quillbox.ini").c_str()), 0);
    // An empty variable and a missing one both read as an empty array, so this flag is what allows
    // the old state to be restored exactly.
    const bool hadConfigHome = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Declared outside the block so that messages from the window's destruction are still counted
    // below.
    ScriptedPrompts prompts;
    {
        WindowOptions options;
        options.prompts = &prompts;
        // With this folder given as the installed one, the settings are looked for under
        // XDG_CONFIG_HOME instead of beside the program.
        options.installedBinDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
        TfrmMain window(options);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.document().sections().size(), 1u) << "the window started as ever";
        ASSERT_TRUE(window.close());
    }
    if (hadConfigHome)
        qputenv("XDG_CONFIG_HOME", oldConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
    // One message for the whole life of the window: start, close and destruction do not each
    // repeat it.
    EXPECT_EQ(prompts.errors(), Names{"Refused the folder " + folder + ": others may write to it."});
    // Writing through the link at close or destruction would have replaced these bytes.
    EXPECT_EQ(readBytes(secret), "the user's own\n");
}

} // namespace
} // namespace quillary
