// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The benchmarks' note: `sections` sections named "Section N", each with
// `linesPerSection` lines of 56 to 72 letters and blanks, 64 on average, the
// same every run; handed to `sink` in pieces as note file bytes.
template<typename Sink>
void writeGeneratedNote(int sections, int linesPerSection, Sink &&sink)
{
    std::uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    std::string line;
    for (int s = 0; s < sections; ++s) {
        sink("Section " + std::to_string(s) + "\r\n");
        for (int l = 0; l < linesPerSection; ++l) {
            line.assign(56 + next() % 17, ' ');
            for (char &c : line) {
                const std::uint32_t r = next() >> 24;
                c = r % 7 == 0 ? ' ' : char('a' + r % 26);
            }
            line += "\r\n";
            sink(std::string_view(line));
        }
        sink(std::string_view("% ====\r\n"));
    }
}
