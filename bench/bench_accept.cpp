// Accepting (F4) a big section: the editor's displayed lines of sections of
// 80 to 120 bytes a line, loaded into the real window's editor, next to a
// plain copy of the same lines made in the same run. Sizes in megabytes may
// be given as arguments; the default is 10 100.
#include "sizes.h"
#include "timing.h"
#include "editor/noteeditor.h"
#include "window/tfrmmain.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace quillary;

namespace {

// Lines of 80 to 120 letters, blanks and some punctuation, the same every run.
std::vector<std::string> makeLines(std::size_t bytes)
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
        total += line.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::vector<double> sizes = sizesFromArguments(argc, argv, {10, 100});

    TfrmMain window;
    window.show();
    QApplication::processEvents();
    auto *editor = window.findChild<NoteEditor *>(QStringLiteral("txtMain"));
    std::printf("editor viewport %d px wide, font %s %.1f px\n", editor->viewport()->width(),
                qPrintable(QFontInfo(editor->font()).family()), QFontInfo(editor->font()).pointSizeF() * 96 / 72);

    std::printf("%8s %10s | %10s %10s %8s | %10s\n", "MB", "lines", "accept ms", "copy ms", "ratio", "displayed");
    for (const double megabytes : sizes) {
        const std::vector<std::string> lines = makeLines(std::size_t(megabytes * 1e6));
        editor->appendLines(lines);
        QApplication::processEvents(); // shown, as the user sees it before F4
        const int runs = megabytes >= 100 ? 1 : 3;
        std::size_t displayed = 0;
        const double accept = bestMs(runs, [&] { displayed = editor->lines().size(); });
        std::vector<std::string> copy;
        const double plain = bestMs(runs, [&] { copy.clear(); }, [&] { copy = lines; });
        std::printf("%8.0f %10zu | %10.1f %10.1f %8.1f | %10zu\n", megabytes, lines.size(), accept, plain,
                    accept / plain, displayed);
        std::fflush(stdout);
        editor->clearText();
    }
    return 0;
}
