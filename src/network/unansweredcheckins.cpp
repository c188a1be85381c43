#include "network/unansweredcheckins.h"

#include "core/steadyclock.h"

void UnansweredCheckIns::remember(const std::string &employeeId, int eventType)
{
    m_entries[employeeId] = Entry{eventType, steadyClockMs()};
}

std::optional<int> UnansweredCheckIns::typeOf(const std::string &employeeId)
{
    const auto found = m_entries.find(employeeId);
    if (found == m_entries.end())
        return std::nullopt;
    if (steadyClockMs() - found->second.atMs >= kKeepMs) {
        m_entries.erase(found);
        return std::nullopt;
    }
    return found->second.eventType;
}

void UnansweredCheckIns::forget(const std::string &employeeId)
{
    m_entries.erase(employeeId);
}
