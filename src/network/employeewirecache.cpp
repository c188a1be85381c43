/*
 * Builds and hands out per-employee wire encodings of the company reply, held in one process-wide
 * instance behind one mutex. A listing first drops entries whose stored digest no longer matches
 * when the file was written outside the pool since the last read. It then relists when a forget
 * cleared the list or the cached order no longer matches the caller's stored IDs, encoding only
 * employees not cached. Forgetting one employee records its stored digest until
 * takeForgottenEmployees hands it out.
 */
#include "network/employeewirecache.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <soci/soci-backend.h>

#include "core/avatardata.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "network/handlerreplies.h"
#include "network/messagebytes.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"
#include "services/datainterfaces.h"
#include "storage/storedcompanydigest.h"

namespace {

// Hashes the bytes in place through a string_view over the array's data, so no std::string copy is
// made.
std::size_t bytesDigest(const QByteArray &bytes)
{
    return std::hash<std::string_view>{}(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

std::size_t encodingDigest(const QByteArray &fields, const QByteArray &irisesAndPhoto)
{
    // Scaling the second hash before the XOR keeps two equal hashes from cancelling to 0 and makes
    // swapped parts give another digest.
    const std::size_t digest = bytesDigest(fields) ^ (bytesDigest(irisesAndPhoto) * 0x9e3779b97f4a7c15ULL);
    return digest != 0 ? digest : 1; // 0 stands for unknown
}

// Leaves stored at 0 for the caller to fill; the employee passed in is changed, its password
// hidden and its avatar loaded.
EmployeeWireCache::Entry encode(Employee &employee)
{
    hideUnusedPassword(employee);
    EmployeeWireCache::Entry entry;
    entry.employeeId = employee.EmployeeID;
    TrackerMessage fields;
    writeEmployeeFields(fields, employee);
    entry.fields = messageBody(fields);
    // The listed employee holds its templates; the photo is read now and
    // dropped with the record once encoded.
    employee.getAvatar(true);
    TrackerMessage irisesAndPhoto;
    writeHeldIrisesAndPhoto(irisesAndPhoto, employee);
    entry.irisesAndPhoto = messageBody(irisesAndPhoto);
    entry.digest = encodingDigest(entry.fields, entry.irisesAndPhoto);
    return entry;
}

} // namespace

// Function-local static: built on first use, and C++11 makes that first construction thread-safe.
EmployeeWireCache &EmployeeWireCache::instance()
{
    static EmployeeWireCache cache;
    return cache;
}

std::vector<EmployeeWireCache::Entry> EmployeeWireCache::employees(const std::map<std::string, int> &storedIds)
{
    // Before the cache's lock: a writer holding its own lock may wait for a
    // snapshot whose holder waits for the cache.
    const PoolFileVersion now = settledPoolFileVersion();
    const std::lock_guard lock(m_mutex);
    // nullptr makes listed() read the stored digests itself, and only if a check needs them.
    return listed(storedIds, now, nullptr);
}

std::vector<EmployeeWireCache::Entry> EmployeeWireCache::employees(const std::map<std::string, int> &storedIds,
                                                                   const SnapshotRows &snapshot)
{
    // Uses the version and digests read in the caller's snapshot, so both checks in listed() judge
    // one state of the file.
    const std::lock_guard lock(m_mutex);
    return listed(storedIds, snapshot.version, snapshot.storedDigests);
}

std::vector<EmployeeWireCache::Entry> EmployeeWireCache::listed(const std::map<std::string, int> &storedIds,
                                                                const PoolFileVersion &now,
                                                                const StoredDigests *storedDigests)
{
    StoredDigests read;
    // Reads the stored digests at most once per call, and only when forgetChangedElsewhere or
    // relist asks; digests the caller passed are used as given.
    const auto digests = [&]() -> const StoredDigests & {
        if (storedDigests == nullptr) {
            read = readStoredCompanyDigest().employees;
            storedDigests = &read;
        }
        return *storedDigests;
    };
    // Skipped on an empty cache, where nothing can be stale, saving the digest read.
    if (!m_entries.empty() && changedOutsidePool(m_readAt, now))
        forgetChangedElsewhere(digests());
    // What is read from here on is at least as new as this.
    m_readAt = now;
    // For example, a foreign insert gives 11 stored IDs against a cached order of 10 and forces a
    // relist.
    if (!m_listed || !listMatches(storedIds))
        relist(digests());
    std::vector<Entry> listed;
    listed.reserve(m_order.size());
    // at() finds each ID: relist keeps an entry for every ID in m_order, and every erase since
    // then cleared m_listed and forced a relist.
    for (const std::string &employeeId : m_order)
        listed.push_back(m_entries.at(employeeId));
    return listed;
}

void EmployeeWireCache::forgetChangedElsewhere(const StoredDigests &storedDigests)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        const auto stored = storedDigests.find(entry->first);
        // An entry with stored 0 was encoded without a known digest and is always dropped, like
        // one whose employee is gone or whose digest changed.
        if (entry->second.stored == 0 || stored == storedDigests.end() || stored->second != entry->second.stored) {
            entry = m_entries.erase(entry);
            m_listed = false;
        } else {
            ++entry;
        }
    }
}

bool EmployeeWireCache::listMatches(const std::map<std::string, int> &storedIds) const
{
    // The cheap size check comes first; the IDs are then compared by lookup, not by order.
    if (storedIds.size() != m_order.size())
        return false;
    for (const std::string &employeeId : m_order) {
        if (storedIds.find(employeeId) == storedIds.end())
            return false;
    }
    return true;
}

void EmployeeWireCache::relist(const StoredDigests &storedDigests)
{
    // Cleared first, so that if getEmployees or an encode throws, the next listing relists again.
    m_listed = false;
    std::vector<Employee> stored;
    employeeDB->getEmployees(-1, &stored);
    std::vector<std::string> order;
    order.reserve(stored.size());
    for (Employee &employee : stored) {
        order.push_back(employee.EmployeeID);
        // Cached employees are kept as they are; only new or forgotten ones are encoded.
        if (m_entries.find(employee.EmployeeID) == m_entries.end()) {
            Entry entry = encode(employee);
            // Read before the rows: a write in between makes them differ
            // at the next check, never agree on rows not encoded.
            const auto stored = storedDigests.find(employee.EmployeeID);
            // A missing digest gives 0, which forgetChangedElsewhere always drops at its next run.
            entry.stored = stored != storedDigests.end() ? stored->second : 0;
            m_entries.emplace(employee.EmployeeID, std::move(entry));
        }
        // Frees each record once encoded, so the read list does not keep every photo alive until
        // the loop ends.
        employee = Employee();
    }
    // Erases entries of employees no longer stored, so the cache never holds more than the listed
    // company.
    const std::unordered_set<std::string> kept(order.begin(), order.end());
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (kept.count(entry->first) == 0)
            entry = m_entries.erase(entry);
        else
            ++entry;
    }
    m_order = std::move(order);
    m_listed = true;
}

void EmployeeWireCache::forgetEmployee(const std::string &employeeId)
{
    std::optional<std::size_t> stored;
    // Read before taking the lock, like the pool version in employees(); a database error leaves
    // the digest empty rather than failing the forget.
    try {
        stored = storedEmployeeDigest(employeeId);
    } catch (const soci::soci_error &) {
        // Not known: the foreign-write check tells the employee again.
    }
    const std::lock_guard lock(m_mutex);
    m_entries.erase(employeeId);
    // A second forget of the same employee overwrites the first, keeping the latest digest.
    m_forgotten[employeeId] = stored;
    m_listed = false;
}

EmployeeWireCache::ToldEmployees EmployeeWireCache::takeForgottenEmployees()
{
    const std::lock_guard lock(m_mutex);
    // Swaps in an empty map, so each forget is handed out once.
    return std::exchange(m_forgotten, {});
}

void EmployeeWireCache::forgetAll()
{
    const std::lock_guard lock(m_mutex);
    // m_forgotten is kept, so employees forgotten one by one are still handed out.
    m_entries.clear();
    m_order.clear();
    m_listed = false;
}

void writeCachedEmployee(TrackerMessage &message, const EmployeeWireCache::Entry &entry,
                         const std::map<std::string, int> &lastEventTypes)
{
    const auto last = lastEventTypes.find(entry.employeeId);
    // An employee with no events counts as after VKR_EVENT_OUT.
    const std::int32_t isWorking = workingStateAfter(last != lastEventTypes.end() ? last->second : VKR_EVENT_OUT);
    message.write(entry.fields.constData(), int(entry.fields.size()));
    message.writeInt32(&isWorking);
    message.writeShared(entry.irisesAndPhoto);
}
