#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QByteArray>

#include "storage/connectionpool.h"

class TrackerMessage;

// The employees of the company reply, encoded once and shared by every
// connection that sends them: a reply is put together from these bytes, so
// a company pushed to many stations at once is held once, and a push reads
// no photo from the database that an earlier push has read.
//
// Per employee two parts are kept: the fields before IsWorking, and the
// templates with the photo (the bulk). IsWorking follows from the events and
// is written per reply, so check-ins never touch the cache.
//
// The server forgets an employee on every change it tells the stations
// about (added, edited, removed) and everything on a change that may touch
// many (a department removed, the database replaced). Each entry keeps the
// stored digest of the rows it was encoded from (readStoredCompanyDigest):
// a reply that finds the file written by a connection outside this
// program's pool (another installation, the sqlite3 shell, a backup tool)
// encodes anew only the employees whose rows differ from it, so another
// server's check-ins cost a digest and keep the encodings. One that finds
// the listed employees no longer matching the stored ones lists them anew.
// Safe from any thread; one thread fills it at a time, the others wait and
// share.
class EmployeeWireCache
{
public:
    struct Entry
    {
        std::string employeeId;
        QByteArray fields;
        QByteArray irisesAndPhoto;
        // Of both parts, to tell a changed encoding without keeping the
        // bytes; 0 when not known.
        std::size_t digest = 0;
        // Of the stored rows encoded, as read before them; 0 when not known.
        std::size_t stored = 0;
    };

    // Employees the server told the stations of itself, each with its
    // stored digest then (storedEmployeeDigest), nothing when unread.
    using ToldEmployees = std::unordered_map<std::string, std::optional<std::size_t>>;

    // What a caller read in one snapshot of the file (PoolSnapshot): the
    // version the snapshot was taken at and every employee's stored digest.
    struct SnapshotRows
    {
        PoolFileVersion version;
        const std::unordered_map<std::string, std::size_t> *storedDigests = nullptr;
    };

    static EmployeeWireCache &instance();

    // Every stored employee in the order the data services list them; those
    // not cached are read and encoded first. storedIds: the ID of every
    // stored employee, as read for this reply. Throws what the data services
    // throw.
    std::vector<Entry> employees(const std::map<std::string, int> &storedIds);
    // The same inside a snapshot, by what was read in it: takes no lock of
    // the program's writers, who may be waiting for the snapshot to end.
    std::vector<Entry> employees(const std::map<std::string, int> &storedIds, const SnapshotRows &snapshot);

    // The server is telling the stations of the employee itself (added,
    // edited, removed).
    void forgetEmployee(const std::string &employeeId);
    void forgetAll();
    // The employees forgotten one by one since the last call.
    ToldEmployees takeForgottenEmployees();

private:
    using StoredDigests = std::unordered_map<std::string, std::size_t>;

    // storedDigests: read when first needed, unless the caller read them.
    std::vector<Entry> listed(const std::map<std::string, int> &storedIds, const PoolFileVersion &now,
                              const StoredDigests *storedDigests);
    bool listMatches(const std::map<std::string, int> &storedIds) const;
    void relist(const StoredDigests &storedDigests);
    // Drops the entries whose stored rows differ from what they were
    // encoded from.
    void forgetChangedElsewhere(const StoredDigests &storedDigests);

    std::mutex m_mutex;
    bool m_listed = false;
    std::vector<std::string> m_order;
    std::unordered_map<std::string, Entry> m_entries;
    ToldEmployees m_forgotten;
    PoolFileVersion m_readAt;
};

// The employee's body as a station reads it: the cached parts around
// IsWorking, which follows the type of the employee's last event.
void writeCachedEmployee(TrackerMessage &message, const EmployeeWireCache::Entry &entry,
                         const std::map<std::string, int> &lastEventTypes);
