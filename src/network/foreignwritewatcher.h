#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QObject>
#include <QTimer>

#include "network/foreignwritecheck.h"
#include "network/trackermessage.h"

// Tells the connected stations what another program (the sqlite3 shell, a
// second installation) changed in the database file: employees, departments
// and bulletins for everybody, with the commands the server sends after its
// own edits, and only what differs from what the stations were told
// (ForeignWriteCheck).
//
// A timer asks SQLite's data_version every CHECK_INTERVAL_MS, which costs a
// statement and nothing more while no other program writes. The timer's
// check runs on a thread of its own, so that reading the company anew never
// holds up the server's thread, which takes the connections and relays to
// them; its commands are sent from the server's thread once it is over.
// Lives in the server thread.
class ForeignWriteWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int CHECK_INTERVAL_MS = 2000;
    // Sends one command to every station.
    using SendToStations = std::function<void(TrackerMessage &)>;

    ForeignWriteWatcher(SendToStations send, QObject *parent);
    ~ForeignWriteWatcher() override;

    // Takes the company as the stations will be told it from now on (call
    // it before the first connection is taken) and starts the checks.
    void start();
    // Stops the checks; waits for a running one and drops what it found.
    void stop();
    // A whole check, now, in the calling thread.
    void check();
    // The server pushed the whole stored company to the stations: it is
    // what they were told from now on.
    void companyPushed();
    // The server sends the command to every station now; call it for every
    // one, in the order they are sent.
    void told(const TrackerMessage &command);

private:
    void startCheck();
    void finishCheck(std::uint64_t round);
    void waitForCheck();
    // The server sent the notice of a check-in its handler marked as being
    // told.
    static void releaseCheckIn(const TrackerMessage &command);
    void send(ForeignWriteCheck::Commands commands);

    SendToStations m_send;
    QTimer m_timer;
    // Used by the checking thread while it runs, by this one otherwise.
    ForeignWriteCheck m_check;
    std::thread m_checking;
    ForeignWriteCheck::Commands m_found;
    // Sent while the check ran, in order; this thread only.
    std::vector<TrackerMessage> m_toldDuringCheck;
    bool m_sendingFound = false;
    std::uint64_t m_round = 0;
};
