#pragma once

#include <QElapsedTimer>

// Lets a long loop on the GUI thread keep the window alive: processEvents()
// hands pending events to Qt at most once per interval, so rows are not
// slowed down by an event round per row.
//
// Never call it while a database session is leased or DatabaseMutex is held:
// an event may start a backup or a restore, which waits for every session to
// come back. Read the rows, give the session back, then pump.
class EventPump
{
public:
    static constexpr int defaultIntervalMs = 10;

    explicit EventPump(int intervalMs = defaultIntervalMs);

    // Processes the GUI thread's pending events when the interval has passed
    // since the last time (or since construction). Returns whether it did.
    // Does nothing without a QCoreApplication or on any other thread.
    bool processEvents();

private:
    QElapsedTimer m_sinceLast;
    int m_intervalMs;
};
