// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/tfrmmain.h"

#include <QFile>
#include <QTemporaryDir>

// A scratch folder for one run of a benchmark: the recovery snapshots of its
// windows go there (made before the first window), and so does the settings
// file of the window options it gives, never the user's state folder or a
// file beside the benchmark.
class ScratchFolders
{
public:
    ScratchFolders() { qputenv("XDG_STATE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("state")))); }

    quillary::WindowOptions windowOptions() const
    {
        quillary::WindowOptions options;
        options.iniFileName = m_dir.filePath(QStringLiteral("quillbox.ini")).toStdString();
        return options;
    }

private:
    QTemporaryDir m_dir;
};
