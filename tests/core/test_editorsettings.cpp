// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's font, the zoom and the status line in the settings file: what
// is read from the keys as users and older runs leave them, and the bytes a
// write leaves beside the window placement.
#include "placement/editorsettings.h"
#include "placement/inifile.h"
#include "../support/filebytes.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"

#include <gtest/gtest.h>

namespace quillary {
namespace {

// Stores literal bytes as a settings file and compares the settings read from it as a whole, then
// goes the other way and compares the bytes that a write leaves. Each table row pairs a file with
// the settings expected, where empty braces stand for the defaults. Both directions pass through
// an IniFile on a path in a temporary folder.
struct ReadCase {
    const char *name;
    std::string file;
    EditorSettings expected;
};

class ReadingEditorSettings : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingEditorSettings, TakesWhatItUnderstandsAndDefaultsTheRest)
{
    TempFolder folder;
    const std::string path = (folder.path() / "quillbox.ini").string();
    writeBytes(path, GetParam().file);
    EXPECT_EQ(readEditorSettings(IniFile(path)), GetParam().expected);
}

// A bad number gives the default and not its readable part: 4x is not taken as 4, and 99999999999
// is beyond a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadingEditorSettings,
    testing::Values(
        ReadCase{"no_file", "", {}},
        ReadCase{"placement_only", "[TfrmMain]\r\nNormPos=1,2,3,4\r\n", {}},
        ReadCase{"all_keys", "[Editor]\r\nFont=DejaVu Sans Mono,12,-1,5,400,0,0,0,0,0\r\nZoom=-3\r\nStatusLine=1\r\n",
                 {"DejaVu Sans Mono,12,-1,5,400,0,0,0,0,0", -3, true}},
        ReadCase{"names_in_any_case_and_blanks", "[editor]\nzoom = 4 \nstatusline= 1\n", {"", 4, true}},
        ReadCase{"zoom_not_a_number", "[Editor]\r\nZoom=4x\r\n", {}},
        ReadCase{"zoom_too_big", "[Editor]\r\nZoom=99999999999\r\n", {}},
        ReadCase{"status_line_other_than_1", "[Editor]\r\nStatusLine=yes\r\n", {}},
        ReadCase{"keys_of_the_placement_section_are_not_ours", "[TfrmMain]\r\nZoom=2\r\n", {}}),
    RowName());

TEST(WritingEditorSettings, AddsItsOwnSectionAndLeavesTheRestAsItWas)
{
    TempFolder folder;
    const std::string path = (folder.path() / "quillbox.ini").string();
    const std::string placement = "; kept\r\n[TfrmMain]\r\nNormPos=209,107,905,587\r\n";
    writeBytes(path, placement);
    IniFile file(path);
    writeEditorSettings(file, {"Noto Mono,10,-1,5,400,0,0,0,0,0", 2, true});
    // The comparison reads the file from disk, so the flush has to come first.
    file.flush();
    EXPECT_EQ(readBytes(path),
              placement + "[Editor]\r\nFont=Noto Mono,10,-1,5,400,0,0,0,0,0\r\nZoom=2\r\nStatusLine=1\r\n");

    // A second object starts from the file the first one wrote, so the keys now exist. They must
    // be replaced where they are: the expected text still has a single Editor section.
    IniFile again(path);
    writeEditorSettings(again, {"", -1, false});
    again.flush();
    EXPECT_EQ(readBytes(path), placement + "[Editor]\r\nFont=\r\nZoom=-1\r\nStatusLine=0\r\n");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(readEditorSettings(IniFile(path)), (EditorSettings{"", -1, false}));
}

} // namespace
} // namespace quillary
