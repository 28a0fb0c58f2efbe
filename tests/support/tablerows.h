#pragma once

#include <gtest/gtest.h>

#include <string>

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
