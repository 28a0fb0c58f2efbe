// SPDX-License-Identifier: GPL-3.0-or-later
// The folders that keep what nobody else may see or change (the recovery
// snapshots, the old content of a note rewritten in place, the settings)
// and the files in them: another user who may write in such a folder could
// swap a file we write for a link to one of ours.
#include "disktest.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "document/notefileio.h"
#include "document/recoveryfolder.h"
#include "fileio/fileread.h"
#include "fileio/statefolder.h"
#include "placement/settingslocation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quillary;

// Makes one folder of a temporary tree unsafe, then checks that the code which would use it stops
// with EPERM and a message naming that folder. The other user is played by a child process, which
// is why those tests need root and are skipped without it. Set-up runs from the top down: the
// folders above, the unsafe folder itself, then whatever is planted inside it. The remaining tests
// look at the mode of a written snapshot, at snapshot names already taken by links, and at how the
// environment decides the state folder's path.
const std::string kSecret = "a file of the user's own\n";

// Each call gives the same content, with a fixed time instead of the clock, so a snapshot read
// back from disk can be compared with a fresh one.
NoteSnapshot aSnapshot()
{
    NoteSnapshot snapshot;
    snapshot.state.takenAt = 42;
    snapshot.state.fileName = "/x/note.qlet";
    snapshot.sections = {TSection{"name", {"unsaved text"}}};
    snapshot.state.editorText = {"typed"};
    return snapshot;
}

// Writes straight to the given folder without asking recoveryFolder() for it, so a refusal seen
// through this helper comes from the writing itself. The file name is the one the tests plant
// links under.
void writeOurSnapshot(const std::string &folder)
{
    const NoteSnapshot snapshot = aSnapshot();
    writeSnapshotFile(folder + "/" + snapshotFileName(thisInstance()), snapshot.state, snapshot.sections);
}

// Describes a link itself, not the file it leads to. If lstat fails, the failure is recorded and a
// zeroed struct comes back, so the caller's checks still run.
struct stat lstatOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// ---- folders that are refused ----------------------------------------------------

enum class Use { Snapshot, InPlaceCopy, Settings };
enum class Folder { Recovery, State, Config };
// The first and last kinds are refused for who owns the folder, the two in the middle for its
// mode.
enum class Unsafe { OwnedByOther, WritableByOthers, WritableByGroup, LinkToOthers };

// The use and the unsafe folder are separate because a snapshot can be refused for the recovery
// folder or for the state folder above it.
struct RefusedCase {
    const char *name;
    Use use;
    Folder folder;
    Unsafe unsafe;
};

class RefusedFolder : public DiskTest, public testing::WithParamInterface<RefusedCase> {
protected:
    void SetUp() override
    {
        DiskTest::SetUp();
        // Points the settings folder into the test's own tree, so the settings rows do not touch
        // the configuration of whoever runs the tests.
        ASSERT_EQ(::setenv("XDG_CONFIG_HOME", path("config").c_str(), 1), 0);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        DiskTest::TearDown();
    }

    std::string recovery() const { return stateFolder() + "/recovery"; }
    std::string config() const { return path("config/quillary"); }
    // Whatever is neither Recovery nor State counts as Config here and in makeTheWayTo(), so a new
    // Folder value needs a branch in both.
    std::string folderOf(Folder folder) const
    {
        return folder == Folder::Recovery ? recovery() : folder == Folder::State ? stateFolder() : config();
    }

    // The user's own folders above `folder`, which the user nobody may pass through.
    void makeTheWayTo(Folder folder)
    {
        // Outermost first, because mkdir makes one level at a time. The folder under test is left
        // out: makeUnsafe() has to create it and fails if it is already there.
        const std::vector<std::string> above = folder == Folder::Recovery ? std::vector<std::string>{m_stateHome, stateFolder()}
            : folder == Folder::State                                       ? std::vector<std::string>{m_stateHome}
                                                                            : std::vector<std::string>{path("config")};
        for (const std::string &f : above) {
            ::mkdir(f.c_str(), 0755);
            // The result of mkdir is not looked at, as the folder may exist already; this check
            // also catches one that could not be made. It sets the mode whatever the umask: under
            // 077, mkdir alone would leave 0700 and shut the other user out.
            ASSERT_EQ(::chmod(f.c_str(), 0755), 0) << f;
        }
    }

    // Makes `folder` unsafe as `unsafe` says; another user's folders are made
    // by the user nobody.
    void makeUnsafe(const std::string &folder, Unsafe unsafe)
    {
        // Handled first because the link needs the name free. Only the target belongs to the other
        // user; the link is made by this process, so looking at the link's own owner would not
        // reveal anything.
        if (unsafe == Unsafe::LinkToOthers) {
            const std::string theirs = m_theirsTemp.path().string() + "/theirs";
            // The temporary folder is ours, so the other user can only make a folder in it once it
            // is open to everyone.
            ASSERT_EQ(::chmod(m_theirsTemp.path().c_str(), 01777), 0);
            // The change of user stays in the child, and this process is still root for the steps
            // after it. A failed mkdir is thrown so that the outcome differs from "ok".
            ASSERT_EQ(outcomeInChild([&] {
                          if (::mkdir(theirs.c_str(), 0755) != 0)
                              throw IoError(errno, "mkdir");
                      },
                                     true),
                      "ok");
            ASSERT_EQ(::symlink(theirs.c_str(), folder.c_str()), 0);
            return;
        }
        // Starting from 0700 leaves each branch below with a single thing wrong: a folder given
        // away keeps this mode and can be refused for its owner alone.
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
        if (unsafe == Unsafe::OwnedByOther) {
            ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        } else if (unsafe == Unsafe::WritableByOthers) {
            ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        } else {
            // The owner stays root and others get no rights from 0770, so a check that looked only
            // at the bits for others would let this folder pass.
            ASSERT_EQ(::chown(folder.c_str(), 0, kNobody), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0770), 0);
        }
    }

    // Kept apart from the test's own tree, because its top folder is opened to everyone.
    TempFolder m_theirsTemp{"quillary-theirs"};
};

TEST_P(RefusedFolder, IsNamedAndNothingIsWrittenThere)
{
    const RefusedCase &c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    // A failed ASSERT inside these helpers leaves only the helper, and the test body carries on.
    // When several failures are reported, the first is the one to read.
    makeTheWayTo(c.folder);
    const std::string unsafe = folderOf(c.folder);
    makeUnsafe(unsafe, c.unsafe);
    // For a link it is the owner of the folder it leads to that counts.
    const std::string reason = c.unsafe == Unsafe::OwnedByOther || c.unsafe == Unsafe::LinkToOthers
        ? ": it belongs to another user"
        : ": others may write to it";
    // The outcome text begins with the error number, so on Linux, where EPERM is 1, it reads "1
    // Refused the folder", then the path and the reason.
    const std::string refusal = std::to_string(EPERM) + " Refused the folder " + unsafe + reason;

    switch (c.use) {
    case Use::Snapshot: {
        const std::string secret = path("secret");
        writeBytes(secret, kSecret);
        // A known mode lets the test notice a chmod that went through the link, as well as a
        // write.
        ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
        // The other user plants our next snapshot's name, leading to the secret.
        const std::string planted = recovery() + "/" + snapshotFileName(thisInstance());
        // Getting "ok" here also proves that the folder really is open to the other user.
        ASSERT_EQ(outcomeInChild([&] {
                      // When the state folder is the unsafe one there is no recovery folder yet,
                      // so the other user makes it and becomes its owner.
                      if (c.folder == Folder::State && ::mkdir(recovery().c_str(), 0755) != 0)
                          throw IoError(errno, "mkdir");
                      if (::symlink(secret.c_str(), planted.c_str()) != 0)
                          throw IoError(errno, "symlink");
                  },
                                 true),
                  "ok");

        // For an unsafe state folder this names the state folder, while the direct write below
        // names the recovery folder it was given.
        EXPECT_EQ(outcomeOf([] { recoveryFolder(); }), refusal);
        // The other user made the recovery folder where the state folder let them.
        const std::string writeRefusal = std::to_string(EPERM) + " Refused the folder " + recovery()
            + (c.folder == Folder::State ? ": it belongs to another user" : reason);
        EXPECT_EQ(outcomeOf([&] { writeOurSnapshot(recovery()); }), writeRefusal)
            << "written without asking for the folder first";
        EXPECT_EQ(readBytes(secret), kSecret);
        EXPECT_EQ(lstatOf(secret).st_mode & 07777, 0600u);
        // The refusal has to come before the name is touched, so the planted link is still in
        // place.
        EXPECT_TRUE(S_ISLNK(lstatOf(planted).st_mode));
        break;
    }
    case Use::InPlaceCopy: {
        // A second name makes the save rewrite the note in place behind a copy.
        writeBytes(path("a.qlet"), "old\r\n% ====\r\n");
        ASSERT_EQ(::link(path("a.qlet").c_str(), path("b.qlet").c_str()), 0);

        EXPECT_EQ(outcomeOf([&] { saveNoteFile(path("a.qlet"), sampleNote()); }), refusal);
        // The note must be whole: the refusal comes before any of it is rewritten, since without
        // the copy its old content could not be recovered.
        EXPECT_EQ(readBytes(path("a.qlet")), "old\r\n% ====\r\n");
        EXPECT_EQ(entriesOf(unsafe), std::vector<std::string>{});
        break;
    }
    case Use::Settings: {
        makeFolder("bin");
        EXPECT_EQ(outcomeOf([&] { settingsFileOfThisProgram(path("bin/quillary"), path("bin")); }), refusal);
        EXPECT_EQ(entriesOf(unsafe), std::vector<std::string>{});
        break;
    }
    }
}

// Each row pairs a use with a folder that use goes through; any other pairing would meet no
// refusal and fail.
INSTANTIATE_TEST_SUITE_P(Table, RefusedFolder, testing::Values(
    RefusedCase{"recovery_owned_by_another_user", Use::Snapshot, Folder::Recovery, Unsafe::OwnedByOther},
    RefusedCase{"recovery_writable_by_others", Use::Snapshot, Folder::Recovery, Unsafe::WritableByOthers},
    RefusedCase{"recovery_writable_by_its_group", Use::Snapshot, Folder::Recovery, Unsafe::WritableByGroup},
    RefusedCase{"recovery_links_to_another_users_folder", Use::Snapshot, Folder::Recovery, Unsafe::LinkToOthers},
    RefusedCase{"state_folder_writable_by_others_for_snapshots", Use::Snapshot, Folder::State, Unsafe::WritableByOthers},
    RefusedCase{"state_folder_links_to_another_users_folder_for_snapshots", Use::Snapshot, Folder::State,
                Unsafe::LinkToOthers},
    RefusedCase{"state_folder_owned_by_another_user_for_copies", Use::InPlaceCopy, Folder::State, Unsafe::OwnedByOther},
    RefusedCase{"state_folder_writable_by_others_for_copies", Use::InPlaceCopy, Folder::State, Unsafe::WritableByOthers},
    RefusedCase{"state_folder_links_to_another_users_folder_for_copies", Use::InPlaceCopy, Folder::State,
                Unsafe::LinkToOthers},
    RefusedCase{"settings_folder_owned_by_another_user", Use::Settings, Folder::Config, Unsafe::OwnedByOther},
    RefusedCase{"settings_folder_writable_by_others", Use::Settings, Folder::Config, Unsafe::WritableByOthers},
    RefusedCase{"settings_folder_links_to_another_users_folder", Use::Settings, Folder::Config, Unsafe::LinkToOthers}),
    RowName());

// ---- the files in them -----------------------------------------------------------

using PrivateFiles = DiskTest;

TEST_F(PrivateFiles, ASnapshotInAnOpenFolderIsReadableByItsOwnerAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two users";
    // With no umask to help, the 0600 expected below has to come from the writer itself.
    const mode_t oldMask = ::umask(0);
    // The other user can pass through all three folders, so the denied read at the end is due to
    // the file's mode and not to a folder in the way.
    for (const std::string &folder : {m_stateHome, stateFolder(), stateFolder() + "/recovery"}) {
        ::mkdir(folder.c_str(), 0755);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0) << folder;
    }
    writeOurSnapshot(recoveryFolder());
    ::umask(oldMask);
    const std::string snapshot = recoveryFolder() + "/" + snapshotFileName(thisInstance());

    EXPECT_EQ(statOf(snapshot).st_mode & 07777, 0600u);
    EXPECT_EQ(outcomeInChild([&] { readWholeFile(snapshot); }, true), std::to_string(EACCES) + " File access denied");
}

// A hard link cannot be told from an ordinary file by its type, yet writing into it would change
// the secret just as writing through a symbolic link would.
enum class Planted { Symlink, HardLink };

struct PlantedCase {
    const char *name;
    Planted kind;
};

// Both kinds of link are planted by the running user, so these rows need no root.
class PlantedSnapshotName : public DiskTest, public testing::WithParamInterface<PlantedCase> {};

// Even in the user's own folder a snapshot replaces the name, never what it leads to.
TEST_P(PlantedSnapshotName, IsReplacedAndWhatItLedToIsLeftAlone)
{
    const PlantedCase &c = GetParam();
    const std::string secret = path("secret");
    writeBytes(secret, kSecret);
    // This must be the very name writeOurSnapshot() uses, or the save would land beside the link
    // and the test would prove nothing.
    const std::string ours = recoveryFolder() + "/" + snapshotFileName(thisInstance());
    if (c.kind == Planted::Symlink) {
        ASSERT_EQ(::symlink(secret.c_str(), ours.c_str()), 0);
    } else {
        ASSERT_EQ(::link(secret.c_str(), ours.c_str()), 0);
    }

    writeOurSnapshot(recoveryFolder());

    EXPECT_EQ(readBytes(secret), kSecret);
    EXPECT_TRUE(S_ISREG(lstatOf(ours).st_mode));
    // This is what tells for the hard link, which was a regular file all along: the name shared
    // its content with the secret, a count of 2, and must now have content of its own.
    EXPECT_EQ(lstatOf(ours).st_nlink, 1u);
    EXPECT_EQ(readSnapshotFile(ours), aSnapshot());
}

INSTANTIATE_TEST_SUITE_P(Table, PlantedSnapshotName, testing::Values(
    PlantedCase{"symbolic_link", Planted::Symlink},
    PlantedCase{"hard_link", Planted::HardLink}),
    RowName());

// Where the state folder is, by the rule the settings folder follows too:
// an absolute XDG_STATE_HOME, else ~/.local/state for an absolute home.
struct StateFolderCase {
    const char *name;
    const char *stateHome; // null: unset
    const char *home;
    std::string expected;
};

class StateFolderPath : public testing::TestWithParam<StateFolderCase>
{
protected:
    void SetUp() override
    {
        // A variable that is not set leaves no entry, so TearDown() does not turn it into an empty
        // one.
        for (const char *name : {"XDG_STATE_HOME", "HOME"})
            if (const char *value = std::getenv(name))
                m_saved.emplace_back(name, value);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_STATE_HOME");
        for (const auto &[name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    // Copies, because the pointer from getenv may not outlive a later setenv of the same name.
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_P(StateFolderPath, FollowsTheXdgRule)
{
    const StateFolderCase &row = GetParam();
    if (row.stateHome != nullptr)
        ::setenv("XDG_STATE_HOME", row.stateHome, 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    ::setenv("HOME", row.home, 1);
    // Only the text of the path is compared; the test makes none of the folders in the rows.
    EXPECT_EQ(stateFolderPath(), row.expected);
}

// A relative XDG_STATE_HOME such as "s" would change its meaning with the current folder, so the
// home decides instead. If the home is relative too, the result keeps a literal "~" and is no
// usable path.
INSTANTIATE_TEST_SUITE_P(Table, StateFolderPath, testing::Values(
    StateFolderCase{"absolute_state_home", "/s", "/h", "/s/quillary"},
    StateFolderCase{"state_home_with_trailing_slashes", "/s//", "/h", "/s/quillary"},
    StateFolderCase{"relative_state_home_is_ignored", "s", "/h", "/h/.local/state/quillary"},
    StateFolderCase{"unset_state_home", nullptr, "/h/", "/h/.local/state/quillary"},
    StateFolderCase{"relative_home_gives_none", nullptr, "h", "~/.local/state/quillary"}),
    RowName());

} // namespace
