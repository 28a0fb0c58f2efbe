// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <vector>

// The sizes named on a benchmark's command line, or `defaults` when none is.
inline std::vector<double> sizesFromArguments(int argc, char **argv, std::vector<double> defaults)
{
    std::vector<double> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atof(argv[i]));
    return sizes.empty() ? defaults : sizes;
}
