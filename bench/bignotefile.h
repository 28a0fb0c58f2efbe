// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Writes a note of about `bytes` whose big section is lines of 90 to 110
// letters and blanks, the same every run; with `smallFirstSection`, a short
// section comes first.
inline void writeBigNote(const std::string &path, long long bytes, bool smallFirstSection = false)
{
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::perror("create note");
        std::exit(2);
    }
    if (smallFirstSection)
        std::fputs("First\r\nshort\r\n% ====\r\n", out);
    std::fputs("Big\r\n", out);
    std::uint32_t state = 12345;
    std::string line;
    for (long long written = 0; written < bytes;) {
        state = state * 1664525u + 1013904223u;
        line.assign(90 + state % 21, ' ');
        for (char &c : line) {
            state = state * 1664525u + 1013904223u;
            const std::uint32_t r = state >> 24;
            c = r % 7 == 0 ? ' ' : static_cast<char>('a' + r % 26);
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), out);
        written += static_cast<long long>(line.size());
    }
    std::fputs("% ====\r\n", out);
    std::fclose(out);
}
