/*
 * Keeps one list of timestamps per employee and event type under a single mutex. Mark's
 * constructor adds an entry, and release removes the oldest one. employees() first purges entries
 * older than STALE_AFTER, then reports who is still marked.
 */
#include "network/checkinsbeingtold.h"

CheckInsBeingTold &CheckInsBeingTold::instance()
{
    static CheckInsBeingTold marks;
    return marks;
}

void CheckInsBeingTold::mark(const std::string &employeeId, int eventType)
{
    const std::lock_guard lock(m_mutex);
    // Two concurrent check-ins of the same employee and type stack as two entries; each release
    // removes only one.
    m_marks[{employeeId, eventType}].push_back(Clock::now());
}

void CheckInsBeingTold::release(const std::string &employeeId, int eventType)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_marks.find({employeeId, eventType});
    if (found == m_marks.end())
        return;
    found->second.erase(found->second.begin());
    if (found->second.empty())
        m_marks.erase(found);
}

std::set<std::string> CheckInsBeingTold::employees()
{
    // Example: a mark made 12 seconds ago is older than the 10-second limit and is dropped here.
    const Clock::time_point staleBefore = Clock::now() - STALE_AFTER;
    const std::lock_guard lock(m_mutex);
    std::set<std::string> marked;
    for (auto entry = m_marks.begin(); entry != m_marks.end();) {
        std::erase_if(entry->second, [&](Clock::time_point made) { return made < staleBefore; });
        if (entry->second.empty()) {
            entry = m_marks.erase(entry);
            continue;
        }
        marked.insert(entry->first.first);
        ++entry;
    }
    return marked;
}

void CheckInsBeingTold::clear()
{
    const std::lock_guard lock(m_mutex);
    m_marks.clear();
}

CheckInsBeingTold::Mark::Mark(std::string employeeId, int eventType)
    : m_employeeId(std::move(employeeId))
    , m_eventType(eventType)
{
    instance().mark(m_employeeId, m_eventType);
}

CheckInsBeingTold::Mark::~Mark()
{
    // After handOver, the mark is left for the server to release when it sends its notice.
    if (!m_handedOver)
        instance().release(m_employeeId, m_eventType);
}
