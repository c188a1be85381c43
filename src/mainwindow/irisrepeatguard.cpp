/*
 * Keeps each employee's last check-in so that a repeated recognition gets it back; after
 * noteEyeLeft, an entry expires kRepeatBoundMs after its check-in.
 */
#include "mainwindow/irisrepeatguard.h"

#include "core/steadyclock.h"

std::optional<IrisRepeatGuard::CheckIn> IrisRepeatGuard::repeatedCheckIn(const std::string &employeeId)
{
    const auto found = m_entries.find(employeeId);
    if (found == m_entries.end())
        return std::nullopt;
    const Entry &entry = found->second;
    // Until the eye has left, an entry holds whatever its age; an expired entry is erased only
    // when it is looked up.
    if (entry.eyeLeft && steadyClockMs() - entry.atMs >= kRepeatBoundMs) {
        m_entries.erase(found);
        return std::nullopt;
    }
    return entry.checkIn;
}

void IrisRepeatGuard::noteCheckIn(const std::string &employeeId, const CheckIn &checkIn)
{
    // A new check-in clears eyeLeft and restarts the entry's time.
    m_entries[employeeId] = Entry{checkIn, steadyClockMs(), false};
}

void IrisRepeatGuard::noteEyeLeft()
{
    for (auto &[employeeId, entry] : m_entries)
        entry.eyeLeft = true;
}
