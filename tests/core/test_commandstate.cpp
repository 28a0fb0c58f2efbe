// SPDX-License-Identifier: GPL-3.0-or-later
// Which toolbar commands are enabled, from the note's file name and the
// active section.
#include "../support/tablerows.h"
#include "document/commandstate.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quillary {

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in CommandState's
// namespace, outside the unnamed one below. Without it a failure would not show the state in
// words.
void PrintTo(const CommandState &state, std::ostream *out)
{
    *out << "save " << state.save << " accept " << state.accept() << " rename " << state.rename() << " dateTime "
         << state.dateTime();
}

namespace {

struct StateCase {
    const char *name;
    bool hasFileName;
    int selectedIndex;
    bool save;
    bool sectionCommands; // accept, rename and the time stamp
};

// Covers both file name states with and without a section. Index -1 means no section, while 0 is a
// real one, so a test for "greater than zero" would fail the second row.
const StateCase stateCases[] = {
    {"unnamed_note_without_a_section_allows_neither", false, -1, false, false},
    {"unnamed_note_with_the_first_section_active", false, 0, false, true},
    {"named_note_without_a_section_can_only_be_saved", true, -1, true, false},
    {"named_note_with_a_later_section_active_allows_all", true, 3, true, true},
};

class CommandStates : public testing::TestWithParam<StateCase>
{
};

TEST_P(CommandStates, FollowFileNameAndActiveSection)
{
    const StateCase &row = GetParam();
    const CommandState state = commandState(row.hasFileName, row.selectedIndex);
    EXPECT_EQ(state.save, row.save) << testing::PrintToString(state);
    // The three section commands go together: one expected value from the row is held against all
    // of them.
    for (const bool command : {state.accept(), state.rename(), state.dateTime()})
        EXPECT_EQ(command, row.sectionCommands) << testing::PrintToString(state);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandStates, testing::ValuesIn(stateCases), RowName());

} // namespace
} // namespace quillary
