// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scratchfolders.h"
#include "editor/noteeditor.h"
#include "window/tfrmmain.h"

#include <QApplication>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Lines of 80 to 120 letters, blanks and some punctuation, about `bytes`
// with their line breaks, the same every run; with a `word`, each line has
// it in its middle between blanks, in the same length.
inline std::vector<std::string> bigSectionLines(std::size_t bytes, std::string_view word = {})
{
    static const char extra[] = ".,;:-'()";
    std::uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    std::vector<std::string> lines;
    for (std::size_t total = 0; total < bytes;) {
        std::string line(80 + next() % 41, ' ');
        for (char &c : line) {
            const std::uint32_t r = next() >> 24;
            c = r % 7 == 0 ? ' ' : r % 31 == 0 ? extra[r % 8] : static_cast<char>('a' + r % 26);
        }
        if (!word.empty())
            line.replace(line.size() / 2, word.size() + 2, " " + std::string(word) + " ");
        total += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The application on Qt's offscreen platform and the real window in it,
// shown, its settings and snapshots in a scratch folder, and no recovery
// snapshot after an edit: it would copy the whole big text while the
// benchmark measures.
struct BigSectionWindow {
    static quillary::WindowOptions withoutSnapshots(quillary::WindowOptions options)
    {
        options.recoveryDelayMs = -1;
        return options;
    }

    struct Offscreen {
        Offscreen() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
    };

    BigSectionWindow(int &argc, char **argv)
        : application(argc, argv)
    {
        window.show();
        QApplication::processEvents();
    }

    const Offscreen offscreen; // before the application
    QApplication application;
    const ScratchFolders scratch; // before the window
    quillary::TfrmMain window{withoutSnapshots(scratch.windowOptions())};
    quillary::NoteEditor *const editor = window.findChild<quillary::NoteEditor *>(QStringLiteral("txtMain"));
};
