#include "network/unansweredcheckins.h"

#include <vector>

#include <QDateTime>

#include "core/steadyclock.h"
#include "network/unansweredcheckinsfile.h"

void UnansweredCheckIns::keepInFile(const QString &path)
{
    m_path = path;
    std::vector<StoredCheckIn> stored;
    const bool readable = readUnansweredCheckInsFile(path, &stored);
    const qint64 nowUtcMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 nowMs = steadyClockMs();
    for (const StoredCheckIn &checkIn : stored) {
        // A clock set back since then cannot tell the age: not kept.
        const qint64 ageMs = nowUtcMs - checkIn.atUtcMs;
        if (ageMs >= 0 && ageMs < kKeepMs)
            m_entries[checkIn.employeeId] = Entry{checkIn.eventType, nowMs - ageMs, checkIn.atUtcMs};
    }
    if (!readable || m_entries.size() != stored.size())
        save();
}

void UnansweredCheckIns::remember(const std::string &employeeId, int eventType)
{
    m_entries[employeeId] = Entry{eventType, steadyClockMs(), QDateTime::currentMSecsSinceEpoch()};
    save();
}

std::optional<int> UnansweredCheckIns::typeOf(const std::string &employeeId)
{
    const auto found = m_entries.find(employeeId);
    if (found == m_entries.end())
        return std::nullopt;
    if (steadyClockMs() - found->second.atMs >= kKeepMs) {
        m_entries.erase(found);
        save();
        return std::nullopt;
    }
    return found->second.eventType;
}

void UnansweredCheckIns::forget(const std::string &employeeId)
{
    if (m_entries.erase(employeeId) > 0)
        save();
}

void UnansweredCheckIns::save()
{
    if (m_path.isEmpty())
        return;
    std::vector<StoredCheckIn> stored;
    for (const auto &[employeeId, entry] : m_entries)
        stored.push_back(StoredCheckIn{employeeId, entry.eventType, entry.atUtcMs});
    // The check-ins are still kept in memory; only a restart would lose them.
    if (!writeUnansweredCheckInsFile(m_path, stored))
        qWarning("Cannot write the unanswered check-ins to %s", qPrintable(m_path));
}
