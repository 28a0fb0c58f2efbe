// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quillary {

// Brings SIGTERM, SIGHUP and SIGINT into the event loop: the handler only
// writes the signal's number to a pipe, whose reading end the loop watches,
// so that everything done about it runs as ordinary code. One at a time.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace quillary
