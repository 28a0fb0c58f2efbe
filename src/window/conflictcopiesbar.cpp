// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/conflictcopiesbar.h"

#include "document/notedocument.h"
#include "editor/bytetext.h"
#include "fileio/pathparts.h"
#include "fileio/trash.h"
#include "window/offerbar.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace quillary {

namespace {

const char *engineName(SyncEngine engine)
{
    switch (engine) {
    case SyncEngine::Syncthing:
        return "Syncthing";
    case SyncEngine::Nextcloud:
        return "Nextcloud";
    case SyncEngine::Dropbox:
        return "Dropbox";
    }
    return "A sync program";
}

// How long the folder must stay unchanged before it is listed again.
constexpr int kSettleMs = 300;

} // namespace

std::string conflictCopyOfferText(const ConflictCopy &copy, std::size_t others)
{
    std::string text = std::string(engineName(copy.engine)) + " kept a conflicting copy of this note: "
        + baseNameOf(copy.path) + ".";
    if (others > 0)
        text += " " + std::to_string(others) + (others == 1 ? " more copy waits." : " more copies wait.");
    return text;
}

ConflictCopiesBar::ConflictCopiesBar(NoteDocument &document, Runner run, QWidget *parent)
    : QFrame(parent)
    , m_document(document)
    , m_run(std::move(run))
{
    const OfferBarParts parts = buildOfferBar(*this, "conflictCopiesBar", "lblConflictCopy");
    m_text = parts.text;
    QHBoxLayout *layout = parts.layout;
    connect(addOfferButton(layout, "btnMergeCopy", tr("Merge &copy")), &QPushButton::clicked, this,
            [this] { m_run([this] { merge(); }); });
    connect(addOfferButton(layout, "btnOpenCopy", tr("&Open copy")), &QPushButton::clicked, this,
            [this] { m_run([this] { open(); }); });
    connect(addOfferButton(layout, "btnIgnoreCopy", tr("&Ignore")), &QPushButton::clicked, this,
            [this] { ignore(); });

    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ConflictCopiesBar::lookAgain);
    connect(&m_folderWatch, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    hide();
}

void ConflictCopiesBar::lookBeside(const std::string &notePath)
{
    if (notePath != m_notePath) {
        m_notePath = notePath;
        m_ignored.clear();
        if (!m_folderWatch.directories().isEmpty())
            m_folderWatch.removePaths(m_folderWatch.directories());
        if (!notePath.empty())
            m_folderWatch.addPath(QFile::decodeName(QByteArray::fromStdString(folderOf(notePath))));
    }
    lookAgain();
}

void ConflictCopiesBar::lookAgain()
{
    m_copies.clear();
    if (!m_notePath.empty()) {
        try {
            m_copies = findConflictCopies(m_notePath);
        } catch (const std::exception &error) {
            // A folder we cannot read has nothing to offer; the note itself
            // tells its own errors when it is opened or saved.
            std::fprintf(stderr, "quillary: cannot look for conflicting copies: %s\n", error.what());
        }
    }
    m_copies.erase(std::remove_if(m_copies.begin(), m_copies.end(),
                                  [this](const ConflictCopy &copy) { return m_ignored.count(copy.path) > 0; }),
                   m_copies.end());
    if (m_copies.empty()) {
        hide();
        return;
    }
    m_text->setText(decodeBytes(conflictCopyOfferText(m_copies.front(), m_copies.size() - 1)));
    show();
}

void ConflictCopiesBar::merge()
{
    const std::string copy = m_copies.front().path;
    m_document.mergeFromFile(copy, NoteDocument::MergeSource::ConflictCopy);
    // Merged, the copy has nothing left to give; the trash keeps it for a
    // user who wants it back.
    m_ignored.insert(copy);
    try {
        moveToTrash(copy);
    } catch (...) {
        // Merged all the same: the copy stays where it is, passed over, and
        // the error is told.
        lookAgain();
        throw;
    }
    lookAgain();
}

void ConflictCopiesBar::open()
{
    // Opening looks beside the copy and so replaces m_copies.
    const std::string copy = m_copies.front().path;
    m_document.openDocumentAfterAsking(copy);
}

void ConflictCopiesBar::ignore()
{
    m_ignored.insert(m_copies.front().path);
    lookAgain();
}

} // namespace quillary
