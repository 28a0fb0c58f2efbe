// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/mergedriver.h"
#include "document/notefile.h"
#include "../support/filebytes.h"
#include "../support/tempfolder.h"

#include <gtest/gtest.h>

namespace {

// The driver's own side of what git sees: the exit code, OURS rewritten and
// the report; git itself is driven in tests/e2e/test_gitmerge.py.
class MergeDriver : public testing::Test {
protected:
    // Writes the three versions, runs the driver on them and returns its exit code; the messages
    // land in report. The fourth argument is the name the messages use, and no file of that name
    // is made.
    int run(const std::string &base, const std::string &ours, const std::string &theirs)
    {
        quillary::writeBytes(path("base"), base);
        quillary::writeBytes(path("ours"), ours);
        quillary::writeBytes(path("theirs"), theirs);
        return quillary::runMergeDriver({path("base"), path("ours"), path("theirs"), "notes/a.qlet"}, report);
    }

    std::string path(const std::string &name) const { return (folder.path() / name).string(); }

    quillary::TempFolder folder;
    std::string report;
};

TEST_F(MergeDriver, CleanMergeWritesOursAndSaysNothing)
{
    EXPECT_EQ(run("A\r\n1\r\n% ====\r\nB\r\n2\r\n% ====\r\n", "A\r\nx\r\n% ====\r\nB\r\n2\r\n% ====\r\n",
                  "A\r\n1\r\n% ====\r\nB\r\ny\r\n% ====\r\n"),
              quillary::kMergeClean);
    // Ours changed only A and theirs only B against the base, so each side's change is taken.
    EXPECT_EQ(quillary::readBytes(path("ours")), "A\r\nx\r\n% ====\r\nB\r\ny\r\n% ====\r\n");
    EXPECT_EQ(report, "");
}

TEST_F(MergeDriver, ConflictKeepsBothAndNamesTheSections)
{
    EXPECT_EQ(run("A\n1\n% ====\nGone\nz\n% ====\n", "A\nx\n% ====\nGone\nz, edited\n% ====\n", "A\ny\n% ====\n"),
              quillary::kMergeConflicts);
    // The inputs end lines in LF, the rewritten file in CRLF. Theirs changed A too, and its
    // version follows as a section of its own; Gone is missing from theirs but edited in ours, so
    // it stays and is reported.
    EXPECT_EQ(quillary::readBytes(path("ours")), "A\r\nx\r\n% ====\r\nA (theirs)\r\ny\r\n% ====\r\nGone\r\nz, edited\r\n% ====\r\n");
    EXPECT_EQ(report, "quillary: notes/a.qlet: section \"A\" changed on both sides; theirs follows as \"A (theirs)\"\n"
                      "quillary: notes/a.qlet: section \"Gone\" deleted in theirs and changed in ours; kept\n");
}

TEST_F(MergeDriver, UnreadableFileFailsAndLeavesOursAlone)
{
    quillary::writeBytes(path("ours"), "A\r\n% ====\r\n");
    quillary::writeBytes(path("theirs"), "B\r\n% ====\r\n");
    // Called without run(), which would create the base. Ours can be read, and must still hold its
    // old bytes afterwards.
    EXPECT_EQ(quillary::runMergeDriver({path("missing"), path("ours"), path("theirs")}, report), quillary::kMergeFailed);
    EXPECT_EQ(report, "quillary: " + path("missing") + ": File not found.\n");
    EXPECT_EQ(quillary::readBytes(path("ours")), "A\r\n% ====\r\n");
}

TEST_F(MergeDriver, TooFewFilesIsAUsageError)
{
    // Neither a nor b exists, yet the report is about usage: too few arguments are noticed before
    // a missing file is.
    EXPECT_EQ(quillary::runMergeDriver({"a", "b"}, report), quillary::kMergeFailed);
    EXPECT_EQ(report, "quillary: --merge needs BASE OURS THEIRS [PATH]\nTry 'quillary --help'.\n");
}

} // namespace
