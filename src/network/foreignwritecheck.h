#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "network/employeewirecache.h"
#include "network/stationcompany.h"
#include "network/toldcompany.h"
#include "storage/connectionpool.h"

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
//
// Every command the server sends to the stations is passed to told(), in
// the order it is sent, so the check compares the file with what the
// stations hold, the server's own check-ins, edits and removals included.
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
    // The server sent the command to every station.
    void told(const TrackerMessage &command);
    // The commands run() found, to be sent now, after the server sent
    // sentMeanwhile since run() began: those are newer than what run()
    // read, so the commands about what they told are dropped, what the
    // dropped ones carried is not taken as told, and those keys are
    // compared with the file again at the next check. A whole company read
    // meanwhile is followed by sentMeanwhile again. The employees beingTold
    // have a check-in the server stored and tells them of itself: commands
    // about them are dropped alike, as that notice follows.
    Commands settle(Commands found, const std::vector<TrackerMessage> &sentMeanwhile,
                    const std::set<std::string> &beingTold = {});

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
    static bool pushesWholeCompany(const Commands &commands);
    static void tellAgain(Commands &commands, const std::vector<TrackerMessage> &sentMeanwhile);
    // No reading of the company has succeeded since m_unknownSince.
    Commands takeAfterFailedReading();
    static Commands wholeCompany();

    std::unique_ptr<StationCompany> m_told;
    PoolFileVersion m_seen;
    std::string m_seenPath;
    // Of the stored rows m_told was read with; nothing when not known.
    std::optional<std::size_t> m_toldDigest;
    // The highest event ID when m_told was read.
    long long m_lastEventId = 0;
    // Told by the server itself since m_told was read.
    EmployeeWireCache::ToldEmployees m_toldByServer;
    // Told by the server while a reading was made: compared with the file at
    // the next check, whoever wrote it.
    ToldKeys m_recheck;
    bool m_lastRunRead = false;
    // What the stations held before the last reading was taken as told;
    // the records only when it read the company.
    StationCompany m_beforeReading;
    bool m_beforeReadingHasRecords = false;
    // Where the file stood when what the stations hold was last known: a
    // reading failed since, and the stations were answered from the file
    // meanwhile.
    std::optional<PoolFileVersion> m_unknownSince;
};
