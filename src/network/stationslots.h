#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <set>

#include "network/connectionlimits.h"

// Which connections hold a station slot, and which still wait for their
// first company-data request. A station asks for the company data at once
// after it connects, so a connection counts as a station, and holds a slot,
// only from that request: peers that never ask take nothing a station
// needs. Connections that wait are capped; a new one beyond the cap pushes
// out the one that has waited longest, so that a flood of connections cannot
// keep a station from getting in. A connection refused for want of a slot
// holds nothing. When every slot is held, a station silent for longer than
// the limit gives its slot up to a connection that asks: a station that
// still runs asks the server's time well within it. Shared by the server's
// thread and the connection threads.
class StationSlots
{
public:
    enum class Claim {
        Granted, // the connection is a station from now on
        Full, // every slot is held: the connection is refused
        PushedOut, // it no longer waits: it is being closed
    };
    struct ClaimResult
    {
        Claim claim;
        // The silent station whose slot was given to the claimant, which the
        // caller has closed, or 0.
        int displaced = 0;
    };

    explicit StationSlots(const ConnectionLimits &limits);

    void setLimits(const ConnectionLimits &limits);
    // A new connection waits. Returns the connection it pushes out, which
    // the caller closes, or 0. ids grow with each connection.
    int admit(int id);
    // The first company-data request of id.
    ClaimResult claim(int id);
    // The station id has sent something.
    void heardFrom(int id);
    // True when no slot is free for a connection that holds none.
    bool isFull() const;
    // id has ended; whatever it held is free.
    void release(int id);
    void clear();

    int stationCount() const;
    int waitingCount() const;

private:
    using Clock = std::chrono::steady_clock;

    // The station silent for longest, if it has been silent beyond the
    // limit; m_stations.end() otherwise.
    std::map<int, Clock::time_point>::iterator silentStation();

    mutable std::mutex m_mutex;
    int m_stationCapacity;
    int m_waitingCapacity;
    Clock::duration m_silentLimit;
    // Each station with the time its last bytes came.
    std::map<int, Clock::time_point> m_stations;
    std::set<int> m_waiting;
};
