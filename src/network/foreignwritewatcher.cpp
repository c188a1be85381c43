#include "network/foreignwritewatcher.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "network/employeewirecache.h"
#include "network/messagetypes.h"
#include "network/recordbodies.h"
#include "network/serverbusy.h"
#include "network/stationcompany.h"
#include "network/trackermessage.h"

ForeignWriteWatcher::ForeignWriteWatcher(SendToStations send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
{
    m_timer.setInterval(CHECK_INTERVAL_MS);
    connect(&m_timer, &QTimer::timeout, this, &ForeignWriteWatcher::check);
}

ForeignWriteWatcher::~ForeignWriteWatcher() = default;

void ForeignWriteWatcher::start()
{
    takeStoredCompany();
    m_timer.start();
}

void ForeignWriteWatcher::stop()
{
    m_timer.stop();
}

bool ForeignWriteWatcher::takeStoredCompany()
{
    const PoolFileVersion now = settledPoolFileVersion();
    EmployeeWireCache::instance().takeForgottenEmployees();
    // No database to read (yet).
    if (now.dataVersion < 0) {
        m_told.reset();
        return false;
    }
    try {
        m_told = std::make_unique<StationCompany>(readStationCompany());
        m_told->keepDigestsOnly();
    } catch (const std::exception &) {
        m_told.reset(); // the next check tries again
        return false;
    }
    m_seen = now;
    return true;
}

void ForeignWriteWatcher::check()
{
    // The file is being replaced; the server pushes the whole company after.
    if (isServerBusy())
        return;
    const PoolFileVersion now = settledPoolFileVersion();
    // Nothing to tell by: the company replies read the file anew themselves.
    if (now.dataVersion < 0)
        return;
    // Another file, or a pool opened anew: the server has pushed the whole
    // company itself.
    if (!m_told || now.opening != m_seen.opening) {
        takeStoredCompany();
        return;
    }
    m_told->forgetEmployees(EmployeeWireCache::instance().takeForgottenEmployees());
    if (!changedOutsidePool(m_seen, now)) {
        if (now.dataVersion != m_seen.dataVersion)
            followOwnWrites(now);
        else
            m_seen = now;
        return;
    }
    try {
        StationCompany stored = readStationCompany();
        CompanyChanges changes = companyChanges(*m_told, stored);
        tellStations(changes, stored);
        stored.keepDigestsOnly();
        *m_told = std::move(stored);
        // A write of another program after `now` is found by the next
        // check; if this read saw it already, it compares equal then.
        m_seen = now;
    } catch (const std::exception &) {
        // Not readable now (another program holds the file): tried again at
        // the next check.
    }
}

void ForeignWriteWatcher::followOwnWrites(const PoolFileVersion &now)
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

void ForeignWriteWatcher::send(TrackerMessage &message)
{
    m_send(message);
}

void ForeignWriteWatcher::tellStations(CompanyChanges &changes, const StationCompany &now)
{
    if (changes.isEmpty())
        return;
    addMembersOfRenamedDepartments(changes, now);
    if (!changes.removedDepartments.empty()) {
        TrackerMessage message;
        message.type = DELETE_DEPARTMENT_CMD;
        const std::int32_t count = std::int32_t(changes.removedDepartments.size());
        message.writeInt32(&count);
        for (const std::string &name : changes.removedDepartments)
            message.writeString(name);
        send(message);
    }
    for (const Department *department : changes.addedDepartments) {
        TrackerMessage message;
        message.type = ADD_DEPARTMENT_CMD;
        writeDepartment(message, *department);
        send(message);
    }
    if (!changes.removedEmployees.empty()) {
        TrackerMessage message;
        message.type = DELETE_EMPLOYEE_CMD;
        const std::int32_t count = std::int32_t(changes.removedEmployees.size());
        message.writeInt32(&count);
        for (const std::string &employeeId : changes.removedEmployees)
            message.writeString(employeeId);
        send(message);
    }
    const auto sendEmployees = [&](const std::vector<const EmployeeWireCache::Entry *> &entries, int type) {
        for (const EmployeeWireCache::Entry *entry : entries) {
            TrackerMessage message;
            message.type = type;
            writeCachedEmployee(message, *entry, now.lastEventTypes);
            send(message);
        }
    };
    sendEmployees(changes.addedEmployees, ADD_EMPLOYEE_CMD);
    sendEmployees(changes.changedEmployees, EDIT_EMPLOYEE_CMD);
    if (!changes.removedBulletins.empty()) {
        TrackerMessage message;
        message.type = DELETE_BULLETIN_CMD;
        const std::int32_t count = std::int32_t(changes.removedBulletins.size());
        message.writeInt32(&count);
        for (std::int32_t id : changes.removedBulletins)
            message.writeInt32(&id);
        send(message);
    }
    const auto sendBulletins = [&](const std::vector<const StationCompany::BulletinBody *> &bulletins, int type) {
        for (const StationCompany::BulletinBody *bulletin : bulletins) {
            TrackerMessage message;
            message.type = type;
            message.write(bulletin->body.constData(), int(bulletin->body.size()));
            send(message);
        }
    };
    sendBulletins(changes.addedBulletins, ADD_BULLETIN_CMD);
    sendBulletins(changes.changedBulletins, EDIT_BULLETIN_CMD);
}
