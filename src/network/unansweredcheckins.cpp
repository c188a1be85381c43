#include "network/unansweredcheckins.h"

#include <algorithm>
#include <utility>

#include <QDateTime>
#include <QLockFile>
#include <QUuid>

#include "core/steadyclock.h"
#include "network/unansweredcheckinsfile.h"

UnansweredCheckIns::UnansweredCheckIns()
    : m_owner(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString())
{
}

void UnansweredCheckIns::keepInFile(const QString &path)
{
    m_path = path;
    const qint64 nowUtcMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 nowMs = steadyClockMs();
    const auto takeOver = [&](std::vector<StoredCheckIn> &stored) {
        const std::size_t before = stored.size();
        // A clock set back since then cannot tell the age: not kept.
        std::erase_if(stored, [nowUtcMs](const StoredCheckIn &checkIn) {
            const qint64 ageMs = nowUtcMs - checkIn.atUtcMs;
            return ageMs < 0 || ageMs >= kKeepMs;
        });
        for (const StoredCheckIn &checkIn : stored) {
            // Of several programs' entries for one employee, the latest.
            const auto kept = m_entries.find(checkIn.employeeId);
            if (kept != m_entries.end() && kept->second.atUtcMs > checkIn.atUtcMs)
                continue;
            m_entries[checkIn.employeeId] =
                Entry{checkIn.eventType, nowMs - (nowUtcMs - checkIn.atUtcMs), checkIn.atUtcMs, checkIn.owner};
        }
        return stored.size() != before;
    };
    if (changeFile(takeOver))
        return;
    // Still taken over as they are; the file is tidied at the next change.
    qWarning("Cannot write the unanswered check-ins to %s", qPrintable(m_path));
    std::vector<StoredCheckIn> stored;
    readUnansweredCheckInsFile(m_path, &stored);
    takeOver(stored);
}

void UnansweredCheckIns::remember(const std::string &employeeId, int eventType)
{
    std::optional<Entry> previous;
    if (const auto found = m_entries.find(employeeId); found != m_entries.end())
        previous = found->second;
    const Entry entry{eventType, steadyClockMs(), QDateTime::currentMSecsSinceEpoch(), m_owner};
    m_entries[employeeId] = entry;
    replaceInFile(employeeId, previous, entry);
}

std::optional<int> UnansweredCheckIns::typeOf(const std::string &employeeId)
{
    const auto found = m_entries.find(employeeId);
    if (found == m_entries.end())
        return std::nullopt;
    if (steadyClockMs() - found->second.atMs >= kKeepMs) {
        const Entry expired = found->second;
        m_entries.erase(found);
        replaceInFile(employeeId, expired, std::nullopt);
        return std::nullopt;
    }
    return found->second.eventType;
}

void UnansweredCheckIns::forget(const std::string &employeeId)
{
    const auto found = m_entries.find(employeeId);
    if (found == m_entries.end())
        return;
    const Entry settled = found->second;
    m_entries.erase(found);
    replaceInFile(employeeId, settled, std::nullopt);
}

void UnansweredCheckIns::replaceInFile(const std::string &employeeId, const std::optional<Entry> &previous,
                                       const std::optional<Entry> &next)
{
    if (m_path.isEmpty())
        return;
    const bool written = changeFile([&](std::vector<StoredCheckIn> &stored) {
        const std::size_t before = stored.size();
        if (previous) {
            std::erase_if(stored, [&](const StoredCheckIn &checkIn) {
                return checkIn.employeeId == employeeId && checkIn.owner == previous->owner
                    && checkIn.atUtcMs == previous->atUtcMs;
            });
        }
        if (next)
            stored.push_back(StoredCheckIn{employeeId, next->eventType, next->atUtcMs, next->owner});
        return stored.size() != before || next.has_value();
    });
    // The check-ins are still kept in memory; only a restart would lose them.
    if (!written)
        qWarning("Cannot write the unanswered check-ins to %s", qPrintable(m_path));
}

bool UnansweredCheckIns::changeFile(const std::function<bool(std::vector<StoredCheckIn> &)> &change)
{
    // Held for a read and a small write only. A program killed while holding
    // it leaves a lock file that QLockFile finds stale (its process is gone).
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    std::vector<StoredCheckIn> stored;
    // A file that is not such a file holds nothing to keep: it is replaced.
    const bool readable = readUnansweredCheckInsFile(m_path, &stored);
    if (!change(stored) && readable)
        return true;
    return writeUnansweredCheckInsFile(m_path, stored);
}
