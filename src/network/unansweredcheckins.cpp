#include "network/unansweredcheckins.h"

#include <algorithm>
#include <utility>

#include <QDateTime>
#include <QLockFile>
#include <QUuid>

#include "core/datafolder.h"
#include "core/regularfile.h"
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
        std::erase_if(stored, [&](const StoredCheckIn &checkIn) {
            return !entryFromFile(checkIn, nowUtcMs, nowMs);
        });
        for (const StoredCheckIn &checkIn : stored) {
            // Of several programs' entries for one employee, the latest.
            const auto kept = m_entries.find(checkIn.employeeId);
            if (kept != m_entries.end() && kept->second.atUtcMs > checkIn.atUtcMs)
                continue;
            m_entries[checkIn.employeeId] = *entryFromFile(checkIn, nowUtcMs, nowMs);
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

std::optional<UnansweredCheckIns::Entry> UnansweredCheckIns::entryFromFile(const StoredCheckIn &checkIn,
                                                                          qint64 nowUtcMs, qint64 nowMs)
{
    const qint64 ageMs = nowUtcMs - checkIn.atUtcMs;
    if (ageMs < 0 || ageMs >= kKeepMs)
        return std::nullopt;
    return Entry{checkIn.eventType, nowMs - ageMs, checkIn.atUtcMs, checkIn.owner};
}

void UnansweredCheckIns::remember(const std::string &employeeId, int eventType)
{
    std::optional<Entry> previous;
    if (const auto found = m_entries.find(employeeId); found != m_entries.end())
        previous = found->second;
    Entry entry{eventType, steadyClockMs(), QDateTime::currentMSecsSinceEpoch(), m_owner};
    entry.inFile = replaceInFile(employeeId, previous, entry);
    m_entries[employeeId] = entry;
}

void UnansweredCheckIns::followFile(const std::string &employeeId)
{
    std::vector<StoredCheckIn> stored;
    // Written whole and renamed into place, so it reads without the lock. A
    // file that cannot be read leaves what is kept here as it is.
    if (m_path.isEmpty() || !readUnansweredCheckInsFile(m_path, &stored))
        return;
    const auto kept = m_entries.find(employeeId);
    const Entry *own = kept == m_entries.end() ? nullptr : &kept->second;
    const qint64 nowUtcMs = QDateTime::currentMSecsSinceEpoch();
    const qint64 nowMs = steadyClockMs();
    std::optional<Entry> latest;
    for (const StoredCheckIn &checkIn : stored) {
        if (checkIn.employeeId != employeeId)
            continue;
        // The entry kept here keeps its age by the steady clock.
        const bool isOwn = own && own->owner == checkIn.owner && own->atUtcMs == checkIn.atUtcMs;
        const std::optional<Entry> entry = isOwn ? *own : entryFromFile(checkIn, nowUtcMs, nowMs);
        if (entry && (!latest || entry->atUtcMs > latest->atUtcMs))
            latest = entry;
    }
    // One this program could not write is still its own to repeat.
    if (own && !own->inFile && (!latest || own->atUtcMs > latest->atUtcMs))
        return;
    if (latest)
        m_entries[employeeId] = *latest;
    else if (own)
        m_entries.erase(kept);
}

std::optional<int> UnansweredCheckIns::typeOf(const std::string &employeeId)
{
    followFile(employeeId);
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

bool UnansweredCheckIns::replaceInFile(const std::string &employeeId, const std::optional<Entry> &previous,
                                       const std::optional<Entry> &next)
{
    if (m_path.isEmpty())
        return false;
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
        // What an earlier write could not keep there is tried again.
        bool retried = false;
        for (const auto &[otherId, entry] : m_entries) {
            if (entry.inFile || otherId == employeeId)
                continue;
            stored.push_back(StoredCheckIn{otherId, entry.eventType, entry.atUtcMs, entry.owner});
            retried = true;
        }
        return stored.size() != before || next.has_value() || retried;
    });
    // The check-ins are still kept in memory; only a restart would lose them.
    if (!written) {
        qWarning("Cannot write the unanswered check-ins to %s", qPrintable(m_path));
        return false;
    }
    for (auto &[otherId, entry] : m_entries)
        entry.inFile = true;
    return true;
}

bool UnansweredCheckIns::changeFile(const std::function<bool(std::vector<StoredCheckIn> &)> &change)
{
    // Held for a read and a small write only. A program killed while holding
    // it leaves a lock file that QLockFile finds stale (its process is gone).
    const QString lockPath = unansweredCheckInsLockPath(m_path);
    // QLockFile reads a lock file it finds, and a pipe there would keep it
    // waiting for good.
    if (!isRegularOrMissing(lockPath)) {
        qWarning("unanswered check-ins: %s is not a regular file", qPrintable(lockPath));
        return false;
    }
    QLockFile lock(lockPath);
    if (!lock.tryLock(kLockWaitMs))
        return false;
    std::vector<StoredCheckIn> stored;
    // A file that is not such a file holds nothing to keep: it is replaced.
    const bool readable = readUnansweredCheckInsFile(m_path, &stored);
    if (!change(stored) && readable)
        return true;
    return writeUnansweredCheckInsFile(m_path, stored);
}
