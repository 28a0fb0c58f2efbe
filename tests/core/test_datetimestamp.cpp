// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/datetimestamp.h"
#include "../support/tablerows.h"
#include "../support/tempfolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <string>

using quillary::formatDateTimeStamp;

namespace {

// Checks the time stamp text in three ways: fixed times against exact strings, the current time
// against a pattern, and the separator against locales compiled for the test. The tables and
// patterns meet in the same layout, time first and date second. The fixed rows build their times
// through this helper, which takes the calendar year and a month counted from 1 and turns them
// into the offsets that std::tm holds, so 2024 and 4 become 124 and 3.
std::tm at(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

struct StampCase {
    const char *name;
    std::tm time;
    const char *separator;
    const char *expected;
};

class DateTimeStampFormat : public testing::TestWithParam<StampCase> {};

TEST_P(DateTimeStampFormat, Formats)
{
    const StampCase &c = GetParam();
    EXPECT_EQ(formatDateTimeStamp(c.time, c.separator), c.expected);
}

// The year 987 is stored as -913 in tm_year and must still come out padded, as 0987.
INSTANTIATE_TEST_SUITE_P(Table, DateTimeStampFormat, testing::Values(
    StampCase{"morning_two_digit_fields", at(2024, 4, 3, 9, 5, 7), ":", "09:05:07 03.04.2024"},
    StampCase{"afternoon_is_24_hour", at(2024, 12, 31, 23, 59, 59), ":", "23:59:59 31.12.2024"},
    StampCase{"midnight", at(2000, 1, 1, 0, 0, 0), ":", "00:00:00 01.01.2000"},
    StampCase{"regional_separator_only_in_time", at(2024, 4, 3, 9, 5, 7), ".", "09.05.07 03.04.2024"},
    StampCase{"year_below_1000_has_four_digits", at(987, 6, 5, 4, 3, 2), ":", "04:03:02 05.06.0987"}),
    quillary::RowName());

TEST(DateTimeStamp, CurrentTimeHasTheStampShape)
{
    EXPECT_TRUE(std::regex_match(quillary::dateTimeStamp(),
                                 std::regex(R"(\d\d:\d\d:\d\d \d\d\.\d\d\.\d{4})")));
}

// The user's regional settings, as a locale compiled into a folder of the
// test's own (the machine may have no locale but C installed).
class RegionalTimeSeparator : public testing::TestWithParam<std::pair<const char *, const char *>>
{
protected:
    // The locale has to be compiled before LOCPATH leads setlocale to it. A failed assertion here
    // skips the test body, but TearDown still runs.
    void SetUp() override
    {
        const std::string source = GetParam().first;
        const std::string command = "localedef -i " + source + " -f UTF-8 " + m_folder + "/" + source
            + ".UTF-8 >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_EQ(setenv("LOCPATH", m_folder.c_str(), 1), 0);
        ASSERT_NE(std::setlocale(LC_TIME, (source + ".UTF-8").c_str()), nullptr);
    }
    void TearDown() override
    {
        // Locale and environment belong to the whole process, so both are put back for the tests
        // that follow.
        std::setlocale(LC_TIME, "C");
        unsetenv("LOCPATH");
    }

    quillary::TempFolder m_temp{"test_datetimestamp"};
    // Initialised from m_temp, so it must stay declared after it.
    std::string m_folder = m_temp.path().string();
};

TEST_P(RegionalTimeSeparator, IsTakenFromTheLocale)
{
    EXPECT_EQ(quillary::regionalTimeSeparator(), GetParam().second);
    // An unescaped dot would match any character in the pattern; the colon needs no escape.
    const std::string sep = GetParam().second == std::string(".") ? R"(\.)" : GetParam().second;
    EXPECT_TRUE(std::regex_match(quillary::dateTimeStamp(),
                                 std::regex(R"(\d\d)" + sep + R"(\d\d)" + sep + R"(\d\d \d\d\.\d\d\.\d{4})")));
}

INSTANTIATE_TEST_SUITE_P(Locales, RegionalTimeSeparator, testing::Values(
    std::make_pair("fi_FI", "."),   // %H.%M.%S
    std::make_pair("de_DE", ":"))); // %T

} // namespace
