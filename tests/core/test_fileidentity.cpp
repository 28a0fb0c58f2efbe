// SPDX-License-Identifier: GPL-3.0-or-later
// Telling a file changed by another program from one left alone: by its
// inode, size, modification time and, for small files, its bytes.
#include "../support/otherprogram.h"
#include "../support/tablerows.h"
#include "fileio/contenthash.h"
#include "fileio/fileidentity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace quillary {
namespace {

// A folder of its own for each test.
class ScratchFolder : public testing::Test
{
protected:
    // Records the identity of a file, changes the file or leaves it alone, and checks whether the
    // comparison reports a change. Further tests cover relative names, files too big to be hashed,
    // different names for one file, and the content hash by itself. The fixture makes a new folder
    // before each test and removes it afterwards, so path() is of use only once this has run.
    void SetUp() override
    {
        const char *tmp = std::getenv("TMPDIR");
        m_folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillary-identity-XXXXXX";
        // mkdtemp writes the chosen name over the six X in place, which is why it gets the
        // string's own buffer.
        ASSERT_NE(::mkdtemp(m_folder.data()), nullptr);
    }
    void TearDown() override
    {
        // With an error code the removal does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    std::string path(const std::string &name) const { return m_folder + "/" + name; }
    // A failed assertion leaves only this helper; the calling test carries on.
    void makeFolder(const std::string &name) { ASSERT_EQ(::mkdir(path(name).c_str(), 0755), 0); }

private:
    std::string m_folder;
};

const std::string original = "A\r\nfirst line\r\n% ====\r\n";
// Differs from the original only in the case of one word, so the size gives nothing away.
const std::string sameSizeEdit = "A\r\nfirst LINE\r\n% ====\r\n";

// The lambdas in the table capture nothing, so they convert to the plain function pointer kept
// here.
struct ChangeCase {
    const char *name;
    // What happens to the file "note.qlet" after its identity was taken.
    void (*change)(const std::string &path);
    bool changed;
};

const ChangeCase changeCases[] = {
    {"unchanged", [](const std::string &) {}, false},
    {"read_only_unchanged", [](const std::string &path) { EXPECT_EQ(readBytes(path), original); }, false},
    {"same_bytes_written_again_with_the_time_put_back",
     [](const std::string &path) {
         // The time is read before the rewrite, which would otherwise set a new one.
         const timespec before = modificationTimeOf(path);
         rewriteInPlace(path, original);
         setModificationTime(path, before);
     },
     false},
    {"content_of_the_same_size", [](const std::string &path) { rewriteInPlace(path, sameSizeEdit); }, true},
    // Within one tick of the file system's clock, or by a tool that keeps times.
    {"content_of_the_same_size_with_the_time_put_back",
     [](const std::string &path) {
         // Size and time match again after this, so the verdict rests on the content hash.
         const timespec before = modificationTimeOf(path);
         rewriteInPlace(path, sameSizeEdit);
         setModificationTime(path, before);
     },
     true},
    {"size", [](const std::string &path) { rewriteInPlace(path, original + "more\r\n"); }, true},
    {"emptied", [](const std::string &path) { rewriteInPlace(path, ""); }, true},
    {"replaced_by_rename_with_the_same_bytes_and_time",
     [](const std::string &path) {
         // Bytes and time are the same as before, which leaves the new inode to show the
         // replacement.
         const timespec before = modificationTimeOf(path);
         replaceByRename(path, original);
         setModificationTime(path, before);
     },
     true},
    {"deleted", [](const std::string &path) { EXPECT_EQ(::unlink(path.c_str()), 0); }, true},
    {"touched_time_only",
     [](const std::string &path) {
         timespec later = modificationTimeOf(path);
         later.tv_sec += 1;
         setModificationTime(path, later);
     },
     true},
    {"touched_nanoseconds_only",
     [](const std::string &path) {
         timespec later = modificationTimeOf(path);
         // The remainder keeps the value in its valid range: 999999999 wraps to 0, which still
         // differs from the old time.
         later.tv_nsec = (later.tv_nsec + 1) % 1000000000;
         setModificationTime(path, later);
     },
     true},
};

class FileChange : public ScratchFolder, public testing::WithParamInterface<ChangeCase>
{
};

TEST_P(FileChange, IsToldFromNoChange)
{
    const ChangeCase &row = GetParam();
    const std::string note = path("note.qlet");
    writeBytes(note, original);
    const FileIdentity known = identifyFile(note);
    ASSERT_TRUE(known.exists);
    // Without a hash, the row that puts the time back after an edit could not be told from no
    // change.
    ASSERT_TRUE(known.contentHash.has_value());
    row.change(note);
    EXPECT_EQ(fileChangedSince(known, note), row.changed);
}

INSTANTIATE_TEST_SUITE_P(Table, FileChange, testing::ValuesIn(changeCases), RowName());

using FileIdentityTest = ScratchFolder;

TEST_F(FileIdentityTest, MissingFileStaysUnchangedUntilOneIsCreated)
{
    const std::string note = path("note.qlet");
    const FileIdentity known = identifyFile(note);
    EXPECT_FALSE(known.exists);
    // Missing then and missing now counts as unchanged.
    EXPECT_FALSE(fileChangedSince(known, note));
    writeBytes(note, original);
    EXPECT_TRUE(fileChangedSince(known, note));
}

// A relative name resolves against the working folder at each use; after
// the folder changed it names another file, which nobody changed.
TEST_F(FileIdentityTest, RelativeNameInAnotherWorkingFolderIsNoChange)
{
    const std::filesystem::path home = std::filesystem::current_path();
    makeFolder("elsewhere");
    writeBytes(path("note.qlet"), original);
    std::filesystem::current_path(path(""));
    const FileIdentity known = identifyFile("note.qlet");
    std::filesystem::current_path(path("elsewhere"));
    // There is no note.qlet in this folder, yet that must not be reported as a deletion.
    const bool changedElsewhere = fileChangedSince(known, "note.qlet");
    std::filesystem::current_path(path(""));
    rewriteInPlace("note.qlet", sameSizeEdit);
    const bool changedHere = fileChangedSince(known, "note.qlet");
    // The working folder belongs to the whole process, so it is restored before the results are
    // checked and before TearDown removes the scratch folder.
    std::filesystem::current_path(home);
    EXPECT_FALSE(changedElsewhere);
    EXPECT_TRUE(changedHere);
}

TEST_F(FileIdentityTest, FileAboveTheHashLimitIsComparedByStatusAlone)
{
    const std::string note = path("big.qlet");
    // One byte above the limit is the smallest file that gets no hash. The rewrite below adds
    // another byte, so the size reveals the change.
    writeBytes(note, std::string(std::size_t(FileIdentity::kHashedUpTo) + 1, 'x'));
    const FileIdentity known = identifyFile(note);
    EXPECT_FALSE(known.contentHash.has_value());
    EXPECT_FALSE(fileChangedSince(known, note));
    rewriteInPlace(note, std::string(std::size_t(FileIdentity::kHashedUpTo) + 2, 'x'));
    EXPECT_TRUE(fileChangedSince(known, note));
}

TEST_F(FileIdentityTest, SameFileIsFoundUnderAnySpelling)
{
    writeBytes(path("note.qlet"), original);
    // The same bytes in a separate file, to show that equal contents do not make two names one
    // file.
    writeBytes(path("other.qlet"), original);
    ASSERT_EQ(::link(path("note.qlet").c_str(), path("hardlink.qlet").c_str()), 0);
    // A relative link target is resolved from the folder of the link, so the bare name is enough.
    ASSERT_EQ(::symlink("note.qlet", path("symlink.qlet").c_str()), 0);
    makeFolder("sub");
    EXPECT_TRUE(isSameFile(path("note.qlet"), path("sub/../note.qlet")));
    EXPECT_TRUE(isSameFile(path("note.qlet"), path("hardlink.qlet")));
    EXPECT_TRUE(isSameFile(path("note.qlet"), path("symlink.qlet")));
    EXPECT_FALSE(isSameFile(path("note.qlet"), path("other.qlet")));
    // A missing file is not the same as anything, not even under the identical name.
    EXPECT_FALSE(isSameFile(path("missing.qlet"), path("missing.qlet")));
}

// Feeds the bytes in pieces, the last of which may be shorter because substr stops at the end. The
// piece size must be above zero or the loop would not advance; empty input adds nothing and gives
// the value of a fresh hash.
std::uint64_t hashInPieces(const std::string &bytes, std::size_t pieceSize)
{
    ContentHash hash;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        hash.add(std::string_view(bytes).substr(at, pieceSize));
    return hash.value();
}

TEST(ContentHashTest, DoesNotDependOnWhereThePiecesAreCut)
{
    std::string bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += char(i * 7);
    const std::uint64_t whole = hashInPieces(bytes, bytes.size());
    // Most sizes leave a shorter last piece: 7 gives 142 full pieces and 6 bytes over, 999 leaves
    // a single byte.
    for (std::size_t piece : {1, 3, 7, 8, 9, 64, 999})
        EXPECT_EQ(hashInPieces(bytes, piece), whole) << piece;
}

TEST(ContentHashTest, TellsApartBytesThatDifferOnlySlightly)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes: "\0"s has length 1, where a plain C string would end at
    // once.
    const std::string texts[] = {""s, "\0"s, "\0\0"s, "ab"s, "ab\0"s, "ba"s, "abcdefgh"s, "abcdefgi"s,
                                 "abcdefgh\0"s, "bbcdefgh"s, std::string(4096, 'a'), std::string(4095, 'a') + "b"};
    std::set<std::uint64_t> seen;
    for (const std::string &text : texts)
        seen.insert(hashInPieces(text, 5));
    // The set drops equal values, so two texts with the same hash would make it smaller than the
    // list.
    EXPECT_EQ(seen.size(), std::size(texts));
}

} // namespace
} // namespace quillary
