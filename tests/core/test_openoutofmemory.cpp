// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a note that does not fit in the memory left fails as a read does:
// the error box's I/O error for ENOMEM, the open note left as it was, also
// where the program's new-handler would end it.
//
// This program's own operator new fails, once armed, every allocation past
// a budget, calling the new-handler first as the standard one does.
#include "../support/filebytes.h"
#include "../support/scriptedprompts.h"
#include "../support/tempfolder.h"
#include "document/notedocument.h"
#include "fileio/ioerror.h"
#include "recordingview.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

// The replaced operators below pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

bool g_armed = false;
std::size_t g_budget = 0;

} // namespace

void *operator new(std::size_t size)
{
    for (;;) {
        const bool refused = g_armed && size > g_budget;
        if (!refused) {
            if (g_armed)
                g_budget -= size;
            if (void *block = std::malloc(size == 0 ? 1 : size))
                return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

namespace quillary {
namespace {

bool g_programEnded = false;

// Where the program would end for lack of memory, the test only notes it
// and stops failing.
void programEnds()
{
    g_programEnded = true;
    g_armed = false;
}

// Allocations fail once `budget` more bytes are taken, while this lives.
class MemoryBudget
{
public:
    explicit MemoryBudget(std::size_t budget)
    {
        g_budget = budget;
        g_armed = true;
    }
    ~MemoryBudget() { g_armed = false; }
};

TEST(OpenOutOfMemory, FailsWithTheIoErrorAndKeepsTheOpenNote)
{
    TempFolder temp("test_openoutofmemory");
    const std::string small = (temp.path() / "small.qlet").string();
    const std::string big = (temp.path() / "big.qlet").string();
    writeBytes(small, "A\r\na1\r\n% ====\r\n");
    std::string bigBytes;
    for (int s = 0; s < 20000; ++s)
        bigBytes += "Section " + std::to_string(s) + "\r\nline one\r\nline two\r\n% ====\r\n";
    writeBytes(big, bigBytes);

    RecordingView view;
    ScriptedPrompts prompts;
    NoteDocument document(view, prompts, [] { return std::string("stamp"); });
    view.attach(document);
    document.openDocument(small);
    const SectionList before = document.sections();

    const std::new_handler programs = std::set_new_handler(programEnds);
    int code = 0;
    std::string message;
    {
        // Past the reading buffer, somewhere in the parsed sections.
        const MemoryBudget budget(std::size_t(2) << 20);
        try {
            document.openDocument(big);
        } catch (const IoError &error) {
            code = error.code();
            message = error.what();
        }
    }
    EXPECT_EQ(std::get_new_handler(), &programEnds) << "the program's new-handler is back";
    std::set_new_handler(programs);

    EXPECT_FALSE(g_programEnded);
    EXPECT_EQ(code, ENOMEM);
    EXPECT_EQ(message, "I/O error 12");
    EXPECT_EQ(document.sections(), before);
    EXPECT_EQ(document.currentFileName(), small);
    EXPECT_TRUE(document.isSaved());
    EXPECT_EQ(view.names(), (RecordingView::Lines{"A"}));
    EXPECT_NO_THROW(document.openDocument(big)) << "with the memory back";
    EXPECT_EQ(document.sections().size(), 20000u);
}

} // namespace
} // namespace quillary
