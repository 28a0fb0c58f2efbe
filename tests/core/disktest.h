// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the file tests share: a scratch folder with its own state folder,
// faults undone afterwards, and ways to look at the outcome.

#include "../support/diskfaults.h"
#include "../support/tempfolder.h"
#include "document/section.h"
#include "fileio/ioerror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quillary {

inline std::vector<std::string> entriesOf(const std::string &folder)
{
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto &entry : std::filesystem::directory_iterator(folder, missing))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline struct stat statOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

inline std::size_t openDescriptors()
{
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                     std::filesystem::directory_iterator()));
}

inline SectionList sampleNote()
{
    using namespace std::string_literals;
    return {TSection{"First", {"line one", "", "\t indented \t"}}, TSection{"% ====", {}},
            TSection{"\xEF\xBB\xBF\xFF", {"\0"s}}};
}

// A note far larger than the small file systems and limits the tests use.
inline SectionList bigNote()
{
    SectionList note(1, TSection{"Big", {}});
    for (int i = 0; i < 4000; ++i)
        note[0].Lines.push_back(std::string(60, char('a' + i % 26)));
    return note;
}

// Runs `step` and returns the IoError it throws; fails the test if none.
template <typename Step>
IoError ioErrorOf(Step step)
{
    try {
        step();
    } catch (const IoError &e) {
        return e;
    }
    ADD_FAILURE() << "no IoError thrown";
    return IoError(0, "");
}

// "ok", or the code and message of the IoError `step` throws: what a step
// run in a child process reports to the test.
template <typename Step>
std::string outcomeOf(Step step)
{
    try {
        step();
    } catch (const IoError &e) {
        return std::to_string(e.code()) + " " + e.what();
    }
    return "ok";
}

// outcomeOf(step) in a child process (runInChild): as the user nobody when
// `asNobody`, and ended after `seconds`; "did not finish" when it hung or died.
template <typename Step>
std::string outcomeInChild(Step step, bool asNobody = false, unsigned seconds = 10)
{
    const ChildOutcome outcome = runInChild([&] { return outcomeOf(step); }, asNobody, seconds);
    return outcome.finished ? outcome.report : "did not finish";
}

// A fresh folder per test, and a state folder of its own in place of the
// user's; faults made in them are undone in reverse order.
class DiskTest : public testing::Test {
public:
    void SetUp() override
    {
        const char *oldState = std::getenv("XDG_STATE_HOME");
        m_oldStateHome = oldState ? std::make_unique<std::string>(oldState) : nullptr;
        ::setenv("XDG_STATE_HOME", m_stateHome.c_str(), 1);
    }

    void TearDown() override
    {
        m_faults.reset(); // unmount before the folders go
        if (m_oldStateHome)
            ::setenv("XDG_STATE_HOME", m_oldStateHome->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }

    std::string path(const std::string &name) const { return m_folder + "/" + name; }
    // Where copies of old notes go while they are rewritten in place.
    std::string stateFolder() const { return m_stateHome + "/quillary"; }

    void makeFolder(const std::string &name) { ASSERT_EQ(::mkdir(path(name).c_str(), 0755), 0); }

    bool makeImmutable(const std::string &p) { return m_faults->makeImmutable(p); }
    bool makeAppendOnly(const std::string &p) { return m_faults->makeAppendOnly(p); }
    bool mountSmallDisk(const std::string &p, int bytes) { return m_faults->mountSmallDisk(p, bytes); }
    bool mountReadOnly(const std::string &p) { return m_faults->mountReadOnly(p); }

    // Declared ahead of the faults, so the faults go first.
    TempFolder m_folderTemp{"quillary-notefileio"};
    TempFolder m_stateTemp{"quillary-state"};
    std::string m_folder = m_folderTemp.path().string();
    std::string m_stateHome = m_stateTemp.path().string();
    std::unique_ptr<DiskFaults> m_faults = std::make_unique<DiskFaults>();

private:
    std::unique_ptr<std::string> m_oldStateHome;
};

} // namespace quillary
