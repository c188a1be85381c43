#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QTimer>

#include "storage/connectionpool.h"

struct CompanyChanges;
struct StationCompany;
class TrackerMessage;

// Tells the connected stations what another program (the sqlite3 shell, a
// second installation) changed in the database file: employees, departments
// and bulletins for everybody, with the commands the server sends after its
// own edits, and only what differs from what the stations were told.
//
// A timer asks SQLite's data_version every CHECK_INTERVAL_MS, which costs a
// statement and nothing more while no other program writes. After a write
// of another program the employees are read anew through the shared cache
// (the next company reply then finds them encoded) and their digests are
// compared with those of the encodings the stations were told; only the
// digests are kept, not the bytes. Lives in the server thread.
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
    void stop();
    // The timer's check, now.
    void check();

private:
    // The stored company as the next stations get it; false when it cannot
    // be read now.
    bool takeStoredCompany();
    // Only the program's own writes since: the stations were told of its
    // department and bulletin changes by the server itself.
    void followOwnWrites(const PoolFileVersion &now);
    void tellStations(CompanyChanges &changes, const StationCompany &now);
    void send(TrackerMessage &message);

    SendToStations m_send;
    QTimer m_timer;
    std::unique_ptr<StationCompany> m_told;
    PoolFileVersion m_seen;
};
