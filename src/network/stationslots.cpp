#include "network/stationslots.h"

StationSlots::StationSlots(int stations, int waiting)
    : m_stationCapacity(stations), m_waitingCapacity(waiting)
{
}

void StationSlots::setCapacity(int stations, int waiting)
{
    const std::lock_guard lock(m_mutex);
    m_stationCapacity = stations;
    m_waitingCapacity = waiting;
}

int StationSlots::admit(int id)
{
    const std::lock_guard lock(m_mutex);
    m_waiting.insert(id);
    if (int(m_waiting.size()) <= m_waitingCapacity)
        return 0;
    const int oldest = *m_waiting.begin();
    m_waiting.erase(m_waiting.begin());
    return oldest;
}

StationSlots::Claim StationSlots::claim(int id)
{
    const std::lock_guard lock(m_mutex);
    if (m_stations.count(id) != 0)
        return Claim::Granted;
    if (m_waiting.erase(id) == 0)
        return Claim::PushedOut;
    if (int(m_stations.size()) >= m_stationCapacity)
        return Claim::Full;
    m_stations.insert(id);
    return Claim::Granted;
}

bool StationSlots::isFull() const
{
    const std::lock_guard lock(m_mutex);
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
