// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

namespace quillary {

// "hh:nn:ss dd.mm.yyyy" with `timeSeparator` in place of the colons.
std::string formatDateTimeStamp(const std::tm &localTime, const std::string &timeSeparator);

// The time separator of the user's LC_TIME locale: what stands between the
// hour and the minute in its time format, a colon when there is none.
std::string regionalTimeSeparator();

// The current local time, to the second, in the regional format above.
std::string dateTimeStamp();

} // namespace quillary
