// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/datetimestamp.h"

#include <cstdio>
#include <langinfo.h>

namespace quillary {

// Makes the date and time stamp: dateTimeStamp() reads the clock and hands the local time, with
// the locale's separator, to the formatter.
std::string formatDateTimeStamp(const std::tm &t, const std::string &sep)
{
    char date[32];
    // tm_mon counts from 0 and tm_year from 1900, so 2 and 124 print as 03 and 2024.
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    char field[3][8];
    std::snprintf(field[0], sizeof field[0], "%02d", t.tm_hour);
    std::snprintf(field[1], sizeof field[1], "%02d", t.tm_min);
    std::snprintf(field[2], sizeof field[2], "%02d", t.tm_sec);
    return std::string(field[0]) + sep + field[1] + sep + field[2] + ' ' + date;
}

std::string regionalTimeSeparator()
{
    // T_FMT is e.g. "%H:%M:%S" or "%H.%M.%S"; "%T" and "%r" mean colons.
    const std::string format = nl_langinfo(T_FMT);
    // In "%H.%M.%S" the hour letter is at 1 and "%M" at 3, which leaves "." as the separator.
    const auto hour = format.find_first_of("HIkl", format.find('%'));
    if (hour == std::string::npos)
        return ":";
    const auto minute = format.find("%M", hour);
    // "%H%M" has nothing between the two, so it gets the colon as well.
    if (minute == std::string::npos || minute == hour + 1)
        return ":";
    return format.substr(hour + 1, minute - hour - 1);
}

std::string dateTimeStamp()
{
    const std::time_t now = std::time(nullptr); // whole seconds: milliseconds are dropped
    std::tm local{};
    localtime_r(&now, &local);
    return formatDateTimeStamp(local, regionalTimeSeparator());
}

} // namespace quillary
