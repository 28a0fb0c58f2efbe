// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/noteview.h"
#include "fileio/progress.h"

#include <cstdint>
#include <string>

namespace quillary {

// Tells the view of the steps on a note file, from the first to the end,
// also when one fails.
class FileSteps
{
public:
    FileSteps(NoteView &view, NoteView::FileStep first, const std::string &path)
        : m_view(view)
        , m_path(path)
    {
        m_view.fileStepBegun(first, m_path);
    }
    ~FileSteps()
    {
        if (!m_abandoned)
            m_view.fileStepsEnded();
    }
    FileSteps(const FileSteps &) = delete;
    FileSteps &operator=(const FileSteps &) = delete;

    void next(NoteView::FileStep step) { m_view.fileStepBegun(step, m_path); }
    // The view ran out of memory in a step: it is told nothing more, as the
    // program ends (the window's out-of-memory handling).
    void abandon() { m_abandoned = true; }
    Progress progress() const
    {
        return [this](std::uint64_t done, std::uint64_t total) { m_view.fileStepProgress(done, total); };
    }

private:
    NoteView &m_view;
    const std::string m_path;
    bool m_abandoned = false;
};

} // namespace quillary
