// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/recoverybar.h"

#include "document/datetimestamp.h"
#include "document/notedocument.h"
#include "document/prompts.h"
#include "editor/bytetext.h"
#include "window/offerbar.h"
#include "window/recoverykeeper.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace quillary {

namespace {

// Offers the front one of the snapshots that ended runs left behind, in a bar with three buttons.
// offerStaleSnapshots() fills m_offers, words its front entry and shows the bar; Recover and
// Discard then act on that same entry, so the list must not be empty while the bar is shown.
// Recover passes the file on to the keeper, while Discard deletes it and searches again, which
// brings up the next offer or hides the bar.
std::string noteName(const SnapshotOffer &offer)
{
    return offer.fileName.empty() ? std::string("new note") : offer.fileName;
}

// Local time, in the order the program's time stamps use.
std::string takenAt(const SnapshotOffer &offer)
{
    const std::time_t at = static_cast<std::time_t>(offer.takenAt);
    std::tm local{};
    localtime_r(&at, &local);
    return formatDateTimeStamp(local, regionalTimeSeparator());
}

} // namespace

// With three snapshots found, `others` is 2 and the text ends in "2 older ones wait."; with one
// found it is 0 and that sentence is left out.
std::string recoveryOfferText(const SnapshotOffer &offer, std::size_t others)
{
    std::string text = "Unsaved changes were kept when Quillary last ended: " + noteName(offer) + ", "
        + takenAt(offer) + ", " + std::to_string(offer.sectionCount)
        + (offer.sectionCount == 1 ? " section." : " sections.");
    if (others > 0)
        text += " " + std::to_string(others) + (others == 1 ? " older one waits." : " older ones wait.");
    return text;
}

std::string discardQuestionText(const SnapshotOffer &offer)
{
    return "Discard the changes kept from " + noteName(offer) + " at " + takenAt(offer)
        + "? They cannot be recovered afterwards.";
}

RecoveryBar::RecoveryBar(NoteDocument &document, Prompts &prompts, RecoveryKeeper &keeper, Runner run,
                         QWidget *parent)
    : QFrame(parent)
    , m_document(document)
    , m_prompts(prompts)
    , m_keeper(keeper)
    , m_run(std::move(run))
{
    const OfferBarParts parts = buildOfferBar(*this, "recoveryBar", "lblRecovery");
    m_text = parts.text;
    QHBoxLayout *layout = parts.layout;
    connect(addOfferButton(layout, "btnRecover", tr("&Recover")), &QPushButton::clicked, this,
            [this] { m_run([this] { recover(); }); });
    connect(addOfferButton(layout, "btnDiscard", tr("&Discard")), &QPushButton::clicked, this,
            [this] { m_run([this] { discard(); }); });
    // Deletes nothing, so the snapshots stay in the folder for another search to find.
    connect(addOfferButton(layout, "btnLater", tr("&Later")), &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void RecoveryBar::offerStaleSnapshots()
{
    // Emptied before the search, so that one that throws leaves no earlier offers and the bar is
    // hidden below.
    m_offers.clear();
    try {
        m_offers = staleSnapshots(recoveryFolder(), isRunning, [](const std::string &line) {
            std::fprintf(stderr, "quillary: %s\n", line.c_str());
        });
    } catch (const std::exception &error) {
        std::fprintf(stderr, "quillary: cannot look for recovery snapshots: %s\n", error.what());
    }
    if (m_offers.empty()) {
        hide();
        return;
    }
    m_text->setText(decodeBytes(recoveryOfferText(m_offers.front(), m_offers.size() - 1)));
    show();
}

void RecoveryBar::recover()
{
    const std::string path = m_offers.front().path;
    // The note this run holds is offered first; until it is replaced, this
    // run's own snapshot of it stays as it is.
    if (!m_document.recover(readSnapshotFile(path)))
        return;
    // Only once the document has taken the note: adopt() renames the file to this run's own name,
    // and a recovery the document turned down must leave it where it was.
    m_keeper.adopt(path);
    hide();
}

void RecoveryBar::discard()
{
    // Yes loses the kept changes for good: Enter alone must not.
    if (!m_prompts.askYesNoDefaultNo(discardQuestionText(m_offers.front()), kQuestionCaption))
        return;
    ::unlink(m_offers.front().path.c_str());
    // Reads the folder afresh rather than dropping the front entry, so the offer and the count of
    // older ones follow what is there now.
    offerStaleSnapshots();
}

} // namespace quillary
