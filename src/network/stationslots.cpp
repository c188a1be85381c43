/*
 * Keeps, under one mutex, the connections that wait and the stations that hold a slot, each
 * station with the time it was last heard from. admit adds a connection to the waiting set. claim
 * moves it into a slot, and may displace a silent station to make room. heardFrom refreshes a
 * station's time, and release and clear drop ids from both.
 */
#include "network/stationslots.h"

#include <algorithm>

StationSlots::StationSlots(const ConnectionLimits &limits)
{
    setLimits(limits);
}

void StationSlots::setLimits(const ConnectionLimits &limits)
{
    const std::lock_guard lock(m_mutex);
    m_stationCapacity = limits.stationSlots;
    m_waitingCapacity = limits.waitingConnections;
    m_silentLimit = std::chrono::milliseconds(limits.silentStationMs);
}

int StationSlots::admit(int id)
{
    const std::lock_guard lock(m_mutex);
    m_waiting.insert(id);
    // m_waiting is ordered by id and ids grow, so begin() is the connection that has waited
    // longest. With a cap of 2 and {3, 5} waiting, admitting 7 pushes out 3. With a cap of 0, the
    // new id itself comes back.
    if (int(m_waiting.size()) <= m_waitingCapacity)
        return 0;
    const int oldest = *m_waiting.begin();
    m_waiting.erase(m_waiting.begin());
    return oldest;
}

StationSlots::ClaimResult StationSlots::claim(int id)
{
    const std::lock_guard lock(m_mutex);
    if (m_stations.count(id) != 0)
        return {Claim::Granted};
    // The connection leaves the waiting set before the capacity check, so a connection refused as
    // Full no longer waits either.
    if (m_waiting.erase(id) == 0)
        return {Claim::PushedOut};
    int displaced = 0;
    if (int(m_stations.size()) >= m_stationCapacity) {
        const auto silent = silentStation();
        if (silent == m_stations.end())
            return {Claim::Full};
        displaced = silent->first;
        m_stations.erase(silent);
    }
    m_stations.emplace(id, Clock::now());
    return {Claim::Granted, displaced};
}

std::map<int, StationSlots::Clock::time_point>::iterator StationSlots::silentStation()
{
    // Only claim calls this, with m_mutex already held, and the mutex is not recursive, so it must
    // not lock here. The smallest time point is the station heard from longest ago.
    const auto longest = std::min_element(m_stations.begin(), m_stations.end(),
                                          [](const auto &a, const auto &b) { return a.second < b.second; });
    if (longest == m_stations.end() || Clock::now() - longest->second <= m_silentLimit)
        return m_stations.end();
    return longest;
}

void StationSlots::heardFrom(int id)
{
    const std::lock_guard lock(m_mutex);
    const auto station = m_stations.find(id);
    if (station != m_stations.end())
        station->second = Clock::now();
}

bool StationSlots::isFull() const
{
    const std::lock_guard lock(m_mutex);
    // Counts held slots only: a silent station that claim could displace still makes this true.
    return int(m_stations.size()) >= m_stationCapacity;
}

void StationSlots::release(int id)
{
    const std::lock_guard lock(m_mutex);
    m_stations.erase(id);
    m_waiting.erase(id);
}

void StationSlots::clear()
{
    const std::lock_guard lock(m_mutex);
    m_stations.clear();
    m_waiting.clear();
}

int StationSlots::stationCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_stations.size());
}

int StationSlots::waitingCount() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_waiting.size());
}
