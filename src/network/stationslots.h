#pragma once

#include <mutex>
#include <set>

// Which connections hold a station slot, and which still wait for their
// first company-data request. A station asks for the company data at once
// after it connects, so a connection counts as a station, and holds a slot,
// only from that request: peers that never ask take nothing a station
// needs. Connections that wait are capped; a new one beyond the cap pushes
// out the one that has waited longest, so that a flood of connections cannot
// keep a station from getting in. A connection refused for want of a slot
// holds nothing. Shared by the server's thread and the connection threads.
class StationSlots
{
public:
    enum class Claim {
        Granted, // the connection is a station from now on
        Full, // every slot is held: the connection is refused
        PushedOut, // it no longer waits: it is being closed
    };

    StationSlots(int stations, int waiting);

    void setCapacity(int stations, int waiting);
    // A new connection waits. Returns the connection it pushes out, which
    // the caller closes, or 0. ids grow with each connection.
    int admit(int id);
    // The first company-data request of id.
    Claim claim(int id);
    // True when no slot is free for a connection that holds none.
    bool isFull() const;
    // id has ended; whatever it held is free.
    void release(int id);
    void clear();

    int stationCount() const;
    int waitingCount() const;

private:
    mutable std::mutex m_mutex;
    int m_stationCapacity;
    int m_waitingCapacity;
    std::set<int> m_stations;
    std::set<int> m_waiting;
};
