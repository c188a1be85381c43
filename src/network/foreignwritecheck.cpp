#include "network/foreignwritecheck.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <utility>

#include "network/employeewirecache.h"
#include "network/messagetypes.h"
#include "network/recordbodies.h"
#include "network/serverbusy.h"
#include "network/servermessagehandlers.h"
#include "network/stationcompany.h"
#include "network/trackermessage.h"
#include "services/datainterfaces.h"
#include "storage/eventsabove.h"
#include "storage/poolsnapshot.h"
#include "storage/storedcompanydigest.h"

namespace {

std::unique_ptr<TrackerMessage> command(int type)
{
    auto message = std::make_unique<TrackerMessage>();
    message->type = type;
    return message;
}

} // namespace

// One snapshot's reading of the stored company.
struct ForeignWriteCheck::Reading
{
    PoolFileVersion version;
    std::size_t digest = 0;
    long long lastEventId = 0;
    // Employees with events above the last event ID seen before.
    std::unordered_set<std::string> withNewEvents;
    std::map<std::string, int> lastEventTypes;
    std::optional<StationCompany> company;
    // With the company: each employee's stored digest.
    std::unordered_map<std::string, std::size_t> employeeDigests;
};

ForeignWriteCheck::ForeignWriteCheck() = default;

ForeignWriteCheck::~ForeignWriteCheck() = default;

bool ForeignWriteCheck::takeStoredCompany()
{
    const std::string path = getDatabasePath();
    const PoolFileVersion now = settledPoolFileVersion();
    EmployeeWireCache::instance().takeForgottenEmployees();
    m_toldByServer.clear();
    m_recheck = {};
    const bool toldKnown = m_told != nullptr;
    const auto unread = [&] {
        // The earliest: what the stations hold may be older than now.
        if (!m_unknownSince)
            m_unknownSince = toldKnown ? m_seen : now;
        m_told.reset(); // the next check tries again
        return false;
    };
    // No database to read (yet).
    if (now.dataVersion < 0)
        return unread();
    try {
        m_told = std::make_unique<StationCompany>();
        m_toldDigest.reset();
        Reading stored = readStored(false);
        take(stored);
    } catch (const std::exception &) {
        return unread();
    }
    m_seenPath = path;
    m_unknownSince.reset();
    return true;
}

ForeignWriteCheck::Commands ForeignWriteCheck::takeAfterFailedReading()
{
    const std::optional<PoolFileVersion> unknownSince = m_unknownSince;
    if (!takeStoredCompany())
        return {};
    // Stations answered from the file since may hold any state of it after
    // unknownSince: when another program wrote since, they are all sent the
    // company as it is now.
    if (!unknownSince || !changedOutsidePool(*unknownSince, m_seen))
        return {};
    Commands commands = wholeCompany();
    if (commands.empty()) {
        m_told.reset();
        m_unknownSince = unknownSince;
    }
    return commands;
}

ForeignWriteCheck::Commands ForeignWriteCheck::wholeCompany()
{
    auto request = std::make_unique<TrackerMessage>();
    request->type = GET_DB_REQUEST;
    std::unique_ptr<TrackerMessage> push(get_DB_Request_Handler(request.release()));
    Commands commands;
    // Read after the company taken as told: a write in between is told again
    // at the next check rather than lost.
    if (push && push->type == GET_DB_REQUEST_ACK) {
        push->type = CHANGE_SERVER_DB_CMD;
        commands.push_back(std::move(push));
    }
    return commands;
}

ForeignWriteCheck::Commands ForeignWriteCheck::run()
{
    m_lastRunRead = false;
    // The file is being replaced; the server pushes the whole company after.
    if (isServerBusy())
        return {};
    // Before the version: a file switched after it opens the pool anew.
    const std::string path = getDatabasePath();
    const PoolFileVersion now = settledPoolFileVersion();
    // Nothing to tell by: the company replies read the file anew themselves.
    if (now.dataVersion < 0)
        return {};
    if (!m_told)
        return takeAfterFailedReading();
    // Another file: the server pushes the whole company itself. The same
    // file opened anew (after a backup) may have been written meanwhile and
    // is compared as after any other write.
    if (now.opening != m_seen.opening && path != m_seenPath) {
        takeStoredCompany();
        return {};
    }
    const EmployeeWireCache::ToldEmployees toldByServer = EmployeeWireCache::instance().takeForgottenEmployees();
    if (!toldByServer.empty()) {
        m_told->forgetEmployees(toldByServer);
        m_toldDigest.reset();
        for (const auto &[employeeId, stored] : toldByServer)
            m_toldByServer[employeeId] = stored;
    }
    if (now.opening == m_seen.opening && now.dataVersion == m_seen.dataVersion && m_recheck.isEmpty())
        return {};
    try {
        Reading stored = readStored(true);
        Commands commands;
        // After the program's own writes alone nothing is sent: the server
        // told the stations of them itself, and what was read is taken as
        // told; only what it told while the last reading was made is
        // compared.
        if (changedOutsidePool(m_seen, stored.version)) {
            commands = commandsFor(stored);
        } else if (!m_recheck.isEmpty()) {
            commands = keepTold(commandsFor(stored),
                                [recheck = m_recheck](const ToldKeys &keys) { return keys.overlaps(recheck); });
        }
        take(stored);
        return commands;
    } catch (const std::exception &) {
        // Not readable now (another program holds the file): tried again at
        // the next check.
        return {};
    }
}

ForeignWriteCheck::Reading ForeignWriteCheck::readStored(bool findNewEvents) const
{
    Reading stored = readInSnapshot(findNewEvents, false);
    if (stored.digest == m_toldDigest)
        return stored;
    // Employees changed: encoded first, so that the snapshot then lasts only
    // as long as the small rows take to read.
    readStationCompany();
    return readInSnapshot(findNewEvents, true);
}

ForeignWriteCheck::Reading ForeignWriteCheck::readInSnapshot(bool findNewEvents, bool withCompany) const
{
    const PoolSnapshot snapshot;
    Reading stored;
    stored.version = snapshot.version();
    const StoredCompanyDigest digests = readStoredCompanyDigest();
    stored.digest = digests.company;
    stored.lastEventId = highestEventId();
    if (findNewEvents && m_lastEventId < stored.lastEventId)
        stored.withNewEvents = employeesWithEventsAbove(m_lastEventId);
    if (withCompany) {
        stored.company = readStationCompany(EmployeeWireCache::SnapshotRows{stored.version, &digests.employees});
        stored.lastEventTypes = stored.company->lastEventTypes;
        stored.employeeDigests = digests.employees;
    } else {
        employeeDB->getLastEventTypes(&stored.lastEventTypes);
    }
    return stored;
}

void ForeignWriteCheck::take(Reading &stored)
{
    // What the stations held before is kept until settle(): a command of
    // this reading it drops never reaches them.
    m_beforeReading = {};
    m_beforeReadingHasRecords = stored.company.has_value();
    if (stored.company) {
        stored.company->keepDigestsOnly();
        stored.company->lastEventTypes = std::move(stored.lastEventTypes);
        m_beforeReading = std::exchange(*m_told, std::move(*stored.company));
    } else {
        m_beforeReading.lastEventTypes = std::exchange(m_told->lastEventTypes, std::move(stored.lastEventTypes));
    }
    m_toldDigest = stored.digest;
    m_lastEventId = stored.lastEventId;
    m_seen = stored.version;
    m_toldByServer.clear();
    m_recheck = {};
    m_lastRunRead = true;
}

void ForeignWriteCheck::told(const TrackerMessage &command)
{
    if (!m_told)
        return;
    applyTold(*m_told, command);
    // The stations no longer hold the rows last read: the next reading
    // compares the company, not the digest alone. States are compared at
    // every reading.
    if (command.type != ADD_ATTENDANCE_CMD && command.type != EDIT_ATTENDANCE_CMD
        && command.type != DELETE_ATTENDANCE_CMD)
        m_toldDigest.reset();
}

ForeignWriteCheck::Commands ForeignWriteCheck::settle(Commands found,
                                                      const std::vector<TrackerMessage> &sentMeanwhile,
                                                      const std::set<std::string> &beingTold)
{
    ToldKeys newer;
    for (const TrackerMessage &command : sentMeanwhile)
        newer.add(keysToldBy(command));
    // Their notices come after this: what the reading found of them is left
    // to those, and compared with the file once they are told.
    newer.employees.insert(beingTold.begin(), beingTold.end());
    if (m_lastRunRead && !newer.isEmpty()) {
        // The reading may be older than what they told (a check-in stored
        // here after it): it must not overtake them, and is read again.
        ToldKeys dropped;
        found = keepTold(std::move(found), [&](const ToldKeys &keys) {
            if (!keys.overlaps(newer))
                return true;
            dropped.add(keys);
            return false;
        });
        m_recheck.add(newer);
        if (!dropped.isEmpty()) {
            restoreTold(*m_told, m_beforeReading, dropped, m_beforeReadingHasRecords);
            m_toldDigest.reset();
        }
        if (pushesWholeCompany(found))
            tellAgain(found, sentMeanwhile);
    }
    m_beforeReading = {};
    for (const TrackerMessage &command : sentMeanwhile)
        told(command);
    return found;
}

bool ForeignWriteCheck::pushesWholeCompany(const Commands &commands)
{
    return std::any_of(commands.begin(), commands.end(), [](const std::unique_ptr<TrackerMessage> &command) {
        return command->type == CHANGE_SERVER_DB_CMD;
    });
}

void ForeignWriteCheck::tellAgain(Commands &commands, const std::vector<TrackerMessage> &sentMeanwhile)
{
    // The whole company was read before them: sent again after it, they
    // stay the last word the stations get. Stations take each of them as
    // often as it comes.
    for (const TrackerMessage &command : sentMeanwhile) {
        if (isCompanyCommand(command.type))
            commands.push_back(std::make_unique<TrackerMessage>(command));
    }
}

ForeignWriteCheck::Commands ForeignWriteCheck::commandsFor(const Reading &stored) const
{
    Commands commands;
    if (stored.company) {
        CompanyChanges changes = companyChanges(*m_told, *stored.company);
        leaveOutToldByServer(changes, stored);
        commands = companyCommands(changes, *stored.company);
    }
    addStateCommands(commands, stored);
    return commands;
}

void ForeignWriteCheck::leaveOutToldByServer(CompanyChanges &changes, const Reading &stored) const
{
    if (m_toldByServer.empty())
        return;
    const auto toldAlready = [&](const std::string &employeeId) {
        const auto told = m_toldByServer.find(employeeId);
        if (told == m_toldByServer.end() || !told->second)
            return false;
        const auto now = stored.employeeDigests.find(employeeId);
        return *told->second == (now != stored.employeeDigests.end() ? now->second : 0);
    };
    const auto toldEntry = [&](const EmployeeWireCache::Entry *entry) { return toldAlready(entry->employeeId); };
    std::erase_if(changes.addedEmployees, toldEntry);
    std::erase_if(changes.changedEmployees, toldEntry);
    std::erase_if(changes.removedEmployees, toldAlready);
}

void ForeignWriteCheck::addStateCommands(Commands &commands, const Reading &stored) const
{
    for (const auto &[employeeId, type] : stored.lastEventTypes) {
        const auto told = m_told->lastEventTypes.find(employeeId);
        // An employee the stations were not told of gets its state with it.
        if (told == m_told->lastEventTypes.end() || told->second == type)
            continue;
        // As the server tells its own check-ins, and its own edited or
        // deleted events.
        commands.push_back(command(stored.withNewEvents.count(employeeId) != 0 ? ADD_ATTENDANCE_CMD
                                                                               : EDIT_ATTENDANCE_CMD));
        commands.back()->writeString(employeeId);
        const std::int32_t eventType = type;
        commands.back()->writeInt32(&eventType);
    }
}

ForeignWriteCheck::Commands ForeignWriteCheck::companyCommands(CompanyChanges &changes, const StationCompany &now)
{
    Commands commands;
    if (changes.isEmpty())
        return commands;
    addMembersOfRenamedDepartments(changes, now);
    if (!changes.removedDepartments.empty()) {
        commands.push_back(removalOf(DELETE_DEPARTMENT_CMD, changes.removedDepartments));
    }
    for (const Department *department : changes.addedDepartments) {
        commands.push_back(command(ADD_DEPARTMENT_CMD));
        writeDepartment(*commands.back(), *department);
    }
    if (!changes.removedEmployees.empty()) {
        commands.push_back(removalOf(DELETE_EMPLOYEE_CMD, changes.removedEmployees));
    }
    const auto addEmployees = [&](const std::vector<const EmployeeWireCache::Entry *> &entries, int type) {
        for (const EmployeeWireCache::Entry *entry : entries) {
            commands.push_back(command(type));
            writeCachedEmployee(*commands.back(), *entry, now.lastEventTypes);
        }
    };
    addEmployees(changes.addedEmployees, ADD_EMPLOYEE_CMD);
    addEmployees(changes.changedEmployees, EDIT_EMPLOYEE_CMD);
    if (!changes.removedBulletins.empty()) {
        commands.push_back(bulletinRemovalOf(changes.removedBulletins));
    }
    const auto addBulletins = [&](const std::vector<const StationCompany::BulletinBody *> &bulletins, int type) {
        for (const StationCompany::BulletinBody *bulletin : bulletins) {
            commands.push_back(command(type));
            commands.back()->write(bulletin->body.constData(), int(bulletin->body.size()));
        }
    };
    addBulletins(changes.addedBulletins, ADD_BULLETIN_CMD);
    addBulletins(changes.changedBulletins, EDIT_BULLETIN_CMD);
    return commands;
}
