#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "network/employeewirecache.h"
#include "storage/connectionpool.h"

struct CompanyChanges;
struct StationCompany;
class TrackerMessage;

// What the stations were told of the stored company, and the check that
// finds what another program (the sqlite3 shell, a second installation)
// changed since: the commands that tell the stations, with the messages the
// server sends after its own edits and check-ins. Plain C++, used by one
// thread at a time.
//
// Every read of the stored company is made in one snapshot of the file
// (PoolSnapshot) together with the digest of its rows
// (readStoredCompanyDigest), the employees' last event types and the
// highest event ID, so the digest always stands for exactly what the
// stations were told. After a write the check reads them anew: a digest
// and the employees' states, a few tens of milliseconds; the company itself
// only when the digest differs, and then through the shared cache, which
// encodes anew only the employees whose rows changed. Another program's
// check-ins and edited events reach the stations as the employees' new
// states; after the program's own writes, which the server told the
// stations itself, what was read is taken as told.
class ForeignWriteCheck
{
public:
    using Commands = std::vector<std::unique_ptr<TrackerMessage>>;

    ForeignWriteCheck();
    ~ForeignWriteCheck();

    // Takes the stored company as what the stations were told; false when
    // it cannot be read now.
    bool takeStoredCompany();
    // The commands that tell the stations what another program changed
    // since the last check.
    Commands run();

private:
    struct Reading;

    // The company only when the digest differs from m_toldDigest; the
    // employees with new events when asked.
    Reading readStored(bool findNewEvents) const;
    Reading readInSnapshot(bool findNewEvents, bool withCompany) const;
    // The stations hold what was read from now on.
    void take(Reading &stored);
    Commands commandsFor(const Reading &stored) const;
    // Leaves out the employees the server told the stations of itself whose
    // stored rows are still the ones it told.
    void leaveOutToldByServer(CompanyChanges &changes, const Reading &stored) const;
    static Commands companyCommands(CompanyChanges &changes, const StationCompany &now);
    void addStateCommands(Commands &commands, const Reading &stored) const;

    std::unique_ptr<StationCompany> m_told;
    PoolFileVersion m_seen;
    std::string m_seenPath;
    // Of the stored rows m_told was read with; nothing when not known.
    std::optional<std::size_t> m_toldDigest;
    // The highest event ID when m_told was read.
    long long m_lastEventId = 0;
    // Told by the server itself since m_told was read.
    EmployeeWireCache::ToldEmployees m_toldByServer;
};
