// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Failure messages name a table row instead of dumping its bytes. Rows kept
// in a test file's unnamed namespace find this one.
template<typename Case, typename = decltype(Case::name)>
std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.name;
}

} // namespace

namespace quillary {

// Names each row of a table test after its `name` field.
struct RowName {
    template<typename Case>
    std::string operator()(const testing::TestParamInfo<Case> &info) const
    {
        return info.param.name;
    }
};

} // namespace quillary
