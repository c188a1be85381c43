#include "network/foreignwritecheck.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "network/employeewirecache.h"
#include "network/messagetypes.h"
#include "network/recordbodies.h"
#include "network/serverbusy.h"
#include "network/stationcompany.h"
#include "network/trackermessage.h"
#include "storage/storedcompanydigest.h"

namespace {

std::unique_ptr<TrackerMessage> command(int type)
{
    auto message = std::make_unique<TrackerMessage>();
    message->type = type;
    return message;
}

template<typename Key, typename WriteKey>
std::unique_ptr<TrackerMessage> removal(int type, const std::vector<Key> &keys, WriteKey writeKey)
{
    auto message = command(type);
    const std::int32_t count = std::int32_t(keys.size());
    message->writeInt32(&count);
    for (const Key &key : keys)
        writeKey(*message, key);
    return message;
}

} // namespace

ForeignWriteCheck::ForeignWriteCheck() = default;

ForeignWriteCheck::~ForeignWriteCheck() = default;

bool ForeignWriteCheck::takeStoredCompany()
{
    const std::string path = getDatabasePath();
    const PoolFileVersion now = settledPoolFileVersion();
    EmployeeWireCache::instance().takeForgottenEmployees();
    // No database to read (yet).
    if (now.dataVersion < 0) {
        m_told.reset();
        return false;
    }
    try {
        const std::size_t before = storedCompanyDigest();
        m_told = std::make_unique<StationCompany>(readStationCompany());
        m_told->keepDigestsOnly();
        m_toldDigest = digestIfStill(before);
    } catch (const std::exception &) {
        m_told.reset(); // the next check tries again
        return false;
    }
    m_seen = now;
    m_seenPath = path;
    return true;
}

ForeignWriteCheck::Commands ForeignWriteCheck::run()
{
    // The file is being replaced; the server pushes the whole company after.
    if (isServerBusy())
        return {};
    // Before the version: a file switched after it opens the pool anew.
    const std::string path = getDatabasePath();
    const PoolFileVersion now = settledPoolFileVersion();
    // Nothing to tell by: the company replies read the file anew themselves.
    if (now.dataVersion < 0)
        return {};
    // Another file: the server pushes the whole company itself. The same
    // file opened anew (after a backup) may have been written meanwhile and
    // is compared as after any other write.
    if (!m_told || (now.opening != m_seen.opening && path != m_seenPath)) {
        takeStoredCompany();
        return {};
    }
    m_told->forgetEmployees(EmployeeWireCache::instance().takeForgottenEmployees());
    if (!changedOutsidePool(m_seen, now)) {
        if (now.dataVersion != m_seen.dataVersion)
            followOwnWrites(now);
        else
            m_seen = now;
        return {};
    }
    return compareWithStored(now);
}

void ForeignWriteCheck::followOwnWrites(const PoolFileVersion &now)
{
    try {
        StationCompany stored = readStationDepartmentsAndBulletins();
        // Another program wrote while they were read: they may hold what
        // the stations were not told; the next check compares them.
        if (changedOutsidePool(now, settledPoolFileVersion()))
            return;
        m_told->departments = std::move(stored.departments);
        m_told->bulletins = std::move(stored.bulletins);
        m_seen = now;
    } catch (const std::exception &) {
        // Left as they were; the next check reads them again.
    }
}

ForeignWriteCheck::Commands ForeignWriteCheck::compareWithStored(const PoolFileVersion &now)
{
    try {
        // Of one state of the file, however often other programs write
        // meanwhile (a second server checking in).
        const std::size_t digest = storedCompanyDigest();
        // Nothing the stations hold was written (a check-in, a report's
        // rows); the server's own edits since make the digests differ.
        if (digest == m_toldDigest) {
            m_seen = now;
            return {};
        }
        StationCompany stored = readStationCompany();
        CompanyChanges changes = companyChanges(*m_told, stored);
        Commands commands = commandsFor(changes, stored);
        stored.keepDigestsOnly();
        *m_told = std::move(stored);
        // The digest stands for what was read when the read found nothing
        // new and the digest still holds after it, or when no other program
        // wrote during the read at all. Otherwise another program may have
        // made a change and undone it within the read: the stations were
        // told the change, and the digest would say nothing is left to tell.
        if (commands.empty())
            m_toldDigest = digestIfStill(digest);
        else if (changedOutsidePool(now, settledPoolFileVersion()))
            m_toldDigest.reset();
        else
            m_toldDigest = digest;
        // A write of another program after `now` is found by the next
        // check; if this read saw it already, it compares equal then.
        m_seen = now;
        return commands;
    } catch (const std::exception &) {
        // Not readable now (another program holds the file): tried again at
        // the next check.
        return {};
    }
}

std::optional<std::size_t> ForeignWriteCheck::digestIfStill(std::size_t before)
{
    if (storedCompanyDigest() != before)
        return std::nullopt;
    return before;
}

ForeignWriteCheck::Commands ForeignWriteCheck::commandsFor(CompanyChanges &changes, const StationCompany &now)
{
    Commands commands;
    if (changes.isEmpty())
        return commands;
    addMembersOfRenamedDepartments(changes, now);
    if (!changes.removedDepartments.empty()) {
        commands.push_back(removal(DELETE_DEPARTMENT_CMD, changes.removedDepartments,
                                   [](TrackerMessage &m, const std::string &name) { m.writeString(name); }));
    }
    for (const Department *department : changes.addedDepartments) {
        commands.push_back(command(ADD_DEPARTMENT_CMD));
        writeDepartment(*commands.back(), *department);
    }
    if (!changes.removedEmployees.empty()) {
        commands.push_back(removal(DELETE_EMPLOYEE_CMD, changes.removedEmployees,
                                   [](TrackerMessage &m, const std::string &id) { m.writeString(id); }));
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
        commands.push_back(removal(DELETE_BULLETIN_CMD, changes.removedBulletins,
                                   [](TrackerMessage &m, std::int32_t id) { m.writeInt32(&id); }));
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
