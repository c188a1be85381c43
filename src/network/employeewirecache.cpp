#include "network/employeewirecache.h"

#include <unordered_set>
#include <utility>

#include <QMutexLocker>

#include "core/avatardata.h"
#include "core/employee.h"
#include "network/handlerreplies.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"
#include "services/datainterfaces.h"
#include "storage/databasemutex.h"

namespace {

QByteArray bodyOf(TrackerMessage &message)
{
    QByteArrayList pieces = message.framePieces();
    pieces.removeFirst(); // the header
    return pieces.join();
}

EmployeeWireCache::Entry encode(Employee &employee)
{
    hideUnusedPassword(employee);
    EmployeeWireCache::Entry entry;
    entry.employeeId = employee.EmployeeID;
    TrackerMessage fields;
    writeEmployeeFields(fields, employee);
    entry.fields = bodyOf(fields);
    // The listed employee holds its templates; the photo is read now and
    // dropped with the record once encoded.
    employee.getAvatar(true);
    TrackerMessage irisesAndPhoto;
    writeHeldIrisesAndPhoto(irisesAndPhoto, employee);
    entry.irisesAndPhoto = bodyOf(irisesAndPhoto);
    return entry;
}

} // namespace

EmployeeWireCache &EmployeeWireCache::instance()
{
    static EmployeeWireCache cache;
    return cache;
}

std::vector<EmployeeWireCache::Entry> EmployeeWireCache::employees(const std::map<std::string, int> &storedIds)
{
    const std::lock_guard lock(m_mutex);
    forgetIfWrittenElsewhere();
    if (!m_listed || !listMatches(storedIds))
        relist();
    std::vector<Entry> listed;
    listed.reserve(m_order.size());
    for (const std::string &employeeId : m_order)
        listed.push_back(m_entries.at(employeeId));
    return listed;
}

void EmployeeWireCache::forgetIfWrittenElsewhere()
{
    PoolFileVersion now;
    {
        // No commit of the program's own is then half counted.
        QMutexLocker writes(DatabaseMutex::instance().mutex());
        now = poolFileVersion();
    }
    if (changedOutsidePool(m_readAt, now)) {
        m_entries.clear();
        m_order.clear();
        m_listed = false;
    }
    // What is read from here on is at least as new as this.
    m_readAt = now;
}

bool EmployeeWireCache::listMatches(const std::map<std::string, int> &storedIds) const
{
    if (storedIds.size() != m_order.size())
        return false;
    for (const std::string &employeeId : m_order) {
        if (storedIds.find(employeeId) == storedIds.end())
            return false;
    }
    return true;
}

void EmployeeWireCache::relist()
{
    m_listed = false;
    std::vector<Employee> stored;
    employeeDB->getEmployees(-1, &stored);
    std::vector<std::string> order;
    order.reserve(stored.size());
    for (Employee &employee : stored) {
        order.push_back(employee.EmployeeID);
        if (m_entries.find(employee.EmployeeID) == m_entries.end())
            m_entries.emplace(employee.EmployeeID, encode(employee));
        employee = Employee();
    }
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
    const std::lock_guard lock(m_mutex);
    m_entries.erase(employeeId);
    m_listed = false;
}

void EmployeeWireCache::forgetAll()
{
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_order.clear();
    m_listed = false;
}
