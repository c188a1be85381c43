/*
 * Tracks what commands sent to every station tell them about employees, departments and bulletins.
 * keysToldBy reads which keys a command touches, and applyTold updates a StationCompany as the
 * stations would. restoreTold puts back earlier values for given keys, and keepTold filters
 * commands by their keys, splitting removals key by key. Each reader works on a copy of the
 * message, and types outside isCompanyCommand are left alone.
 */
#include "network/toldcompany.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/department.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/retexcept.h"
#include "network/messagebytes.h"
#include "network/messagetypes.h"
#include "network/recordbodies.h"
#include "network/stationcompany.h"
#include "network/trackermessage.h"

namespace {

std::vector<std::string> readStrings(TrackerMessage &message)
{
    // The body is an int32 count followed by that many strings, the layout removalOf writes. A
    // count of zero or below gives an empty list.
    std::int32_t count = 0;
    message.readInt32(&count);
    std::vector<std::string> keys;
    for (std::int32_t i = 0; i < count; ++i) {
        keys.emplace_back();
        message.readString(keys.back());
    }
    return keys;
}

std::vector<int> readIds(TrackerMessage &message)
{
    // Same layout as readStrings, with int32 ids, as bulletinRemovalOf writes.
    std::int32_t count = 0;
    message.readInt32(&count);
    std::vector<int> ids;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        message.readInt32(&id);
        ids.push_back(id);
    }
    return ids;
}

// Who and the type of the latest event (15, 20 and 21).
std::pair<std::string, std::int32_t> readLatestEvent(TrackerMessage &message)
{
    std::pair<std::string, std::int32_t> latest;
    message.readString(latest.first);
    message.readInt32(&latest.second);
    return latest;
}

// The command is const, so the ID is read from a copy and the caller's message is not advanced by
// it.
int bulletinIdOf(const TrackerMessage &command)
{
    // The body starts with the bulletin's ID.
    TrackerMessage message(command);
    std::int32_t id = 0;
    message.readInt32(&id);
    return id;
}

void applyLatestEvent(StationCompany &told, const std::string &employeeId, int eventType)
{
    // A station ignores any other type.
    if (eventType == VKR_EVENT_IN || eventType == VKR_EVENT_OUT)
        told.lastEventTypes[employeeId] = eventType;
}

template<typename Key>
bool sharesAny(const std::set<Key> &one, const std::set<Key> &other)
{
    for (const Key &key : one) {
        if (other.count(key) != 0)
            return true;
    }
    return false;
}

void readKeys(TrackerMessage &message, ToldKeys &keys)
{
    // Each case inserts only after its reads complete, so a body that fails to read adds no key.
    // Departments are keyed by name, as their removal names them. Types without a case add
    // nothing.
    switch (message.type) {
    case ADD_ATTENDANCE_CMD:
    case EDIT_ATTENDANCE_CMD:
    case DELETE_ATTENDANCE_CMD:
        keys.employees.insert(readLatestEvent(message).first);
        break;
    case ADD_EMPLOYEE_CMD:
    case EDIT_EMPLOYEE_CMD: {
        std::string employeeId;
        message.readString(employeeId);
        keys.employees.insert(employeeId);
        break;
    }
    case DELETE_EMPLOYEE_CMD:
        for (std::string &employeeId : readStrings(message))
            keys.employees.insert(std::move(employeeId));
        break;
    case ADD_DEPARTMENT_CMD: {
        Department department;
        readDepartment(message, department);
        keys.departments.insert(department.DeptName);
        break;
    }
    case DELETE_DEPARTMENT_CMD:
        for (std::string &name : readStrings(message))
            keys.departments.insert(std::move(name));
        break;
    case ADD_BULLETIN_CMD:
    case EDIT_BULLETIN_CMD:
        keys.bulletins.insert(bulletinIdOf(message));
        break;
    case DELETE_BULLETIN_CMD:
        for (int id : readIds(message))
            keys.bulletins.insert(id);
        break;
    }
}

void applyCommand(StationCompany &told, TrackerMessage &message)
{
    switch (message.type) {
    case ADD_ATTENDANCE_CMD:
    case EDIT_ATTENDANCE_CMD:
    case DELETE_ATTENDANCE_CMD: {
        const auto [employeeId, eventType] = readLatestEvent(message);
        applyLatestEvent(told, employeeId, eventType);
        break;
    }
    case ADD_EMPLOYEE_CMD:
    case EDIT_EMPLOYEE_CMD: {
        // A station takes the employee's state from the record it is sent.
        Employee employee;
        readEmployee(message, employee);
        // A nonzero IsWorking counts as a check-in and zero as a check-out. told.employees, the
        // record cache, is not touched here.
        applyLatestEvent(told, employee.EmployeeID, employee.IsWorking != 0 ? VKR_EVENT_IN : VKR_EVENT_OUT);
        break;
    }
    case DELETE_EMPLOYEE_CMD:
        // All the ids are read before the first erase. Each id then loses both its state and every
        // cached record with that id.
        for (const std::string &employeeId : readStrings(message)) {
            told.lastEventTypes.erase(employeeId);
            std::erase_if(told.employees, [&](const EmployeeWireCache::Entry &entry) {
                return entry.employeeId == employeeId;
            });
        }
        break;
    case ADD_DEPARTMENT_CMD: {
        Department department;
        readDepartment(message, department);
        // An added department replaces a known one with the same ID, while removal matches by
        // name.
        const auto same = std::find_if(told.departments.begin(), told.departments.end(),
                                       [&](const Department &known) { return known.ID == department.ID; });
        if (same != told.departments.end())
            *same = department;
        else
            told.departments.push_back(department);
        break;
    }
    case DELETE_DEPARTMENT_CMD:
        for (const std::string &name : readStrings(message)) {
            std::erase_if(told.departments, [&](const Department &known) { return known.DeptName == name; });
        }
        break;
    case ADD_BULLETIN_CMD:
    case EDIT_BULLETIN_CMD: {
        StationCompany::BulletinBody bulletin;
        bulletin.id = bulletinIdOf(message);
        // The whole body is kept, and a bulletin with a known id is replaced in place rather than
        // added twice.
        bulletin.body = messageBody(message);
        const auto same = std::find_if(told.bulletins.begin(), told.bulletins.end(),
                                       [&](const StationCompany::BulletinBody &known) { return known.id == bulletin.id; });
        if (same != told.bulletins.end())
            *same = std::move(bulletin);
        else
            told.bulletins.push_back(std::move(bulletin));
        break;
    }
    case DELETE_BULLETIN_CMD:
        for (int id : readIds(message)) {
            std::erase_if(told.bulletins, [&](const StationCompany::BulletinBody &known) { return known.id == id; });
        }
        break;
    }
}

// Replaces what `told` holds of the keys by what `before` held of them.
template<typename Item, typename Key, typename KeyOf>
void restoreItems(std::vector<Item> &told, const std::vector<Item> &before, const KeyOf &keyOf,
                  const std::set<Key> &keys)
{
    // With no keys, the scan over told is skipped.
    if (keys.empty())
        return;
    // Items of the keys are dropped first, then before's items of them are appended, so restored
    // items end up last and a key absent from before ends up absent. Example: told bulletins
    // {1,2,3}, before {2} and keys {2,4} give {1,3,2}.
    std::erase_if(told, [&](const Item &item) { return keys.count(keyOf(item)) != 0; });
    for (const Item &item : before) {
        if (keys.count(keyOf(item)) != 0)
            told.push_back(item);
    }
}

} // namespace

bool ToldKeys::overlaps(const ToldKeys &other) const
{
    // True when any of the three sets shares a key with its counterpart in other.
    return sharesAny(employees, other.employees) || sharesAny(departments, other.departments)
        || sharesAny(bulletins, other.bulletins);
}

bool isCompanyCommand(int type)
{
    switch (type) {
    case ADD_ATTENDANCE_CMD:
    case EDIT_ATTENDANCE_CMD:
    case DELETE_ATTENDANCE_CMD:
    case ADD_EMPLOYEE_CMD:
    case EDIT_EMPLOYEE_CMD:
    case DELETE_EMPLOYEE_CMD:
    case ADD_DEPARTMENT_CMD:
    case DELETE_DEPARTMENT_CMD:
    case ADD_BULLETIN_CMD:
    case EDIT_BULLETIN_CMD:
    case DELETE_BULLETIN_CMD:
        return true;
    default:
        return false;
    }
}

void ToldKeys::add(const ToldKeys &other)
{
    // Set union: a key present in both is kept once.
    employees.insert(other.employees.begin(), other.employees.end());
    departments.insert(other.departments.begin(), other.departments.end());
    bulletins.insert(other.bulletins.begin(), other.bulletins.end());
}

ToldKeys keysToldBy(const TrackerMessage &command)
{
    ToldKeys keys;
    // Read from a copy; a whole company is not copied for nothing.
    if (!isCompanyCommand(command.type))
        return keys;
    TrackerMessage message(command);
    try {
        readKeys(message, keys);
    } catch (const RetExcept &) {
        // A body the stations cannot read either: it tells them nothing more.
    }
    return keys;
}

void applyTold(StationCompany &told, const TrackerMessage &command)
{
    if (!isCompanyCommand(command.type))
        return;
    // Read from a copy, as command is const. Each case of applyCommand changes told only after its
    // reads succeed, which is what lets the catch below leave told untouched.
    TrackerMessage message(command);
    try {
        applyCommand(told, message);
    } catch (const RetExcept &) {
        // A body the stations cannot read either: they hold what they held.
    }
}

void restoreTold(StationCompany &told, const StationCompany &before, const ToldKeys &keys, bool withRecords)
{
    // Each employee key gets back its state from before, or loses it if before had none; this
    // happens even without withRecords.
    for (const std::string &employeeId : keys.employees) {
        const auto state = before.lastEventTypes.find(employeeId);
        if (state != before.lastEventTypes.end())
            told.lastEventTypes[employeeId] = state->second;
        else
            told.lastEventTypes.erase(employeeId);
    }
    if (!withRecords)
        return;
    // Employees match by id, departments by name and bulletins by id: the same keys readKeys
    // collects.
    restoreItems(told.employees, before.employees,
                 [](const EmployeeWireCache::Entry &entry) { return entry.employeeId; }, keys.employees);
    restoreItems(told.departments, before.departments,
                 [](const Department &department) { return department.DeptName; }, keys.departments);
    restoreItems(told.bulletins, before.bulletins,
                 [](const StationCompany::BulletinBody &bulletin) { return bulletin.id; }, keys.bulletins);
}

std::unique_ptr<TrackerMessage> removalOf(int type, const std::vector<std::string> &keys)
{
    auto message = std::make_unique<TrackerMessage>();
    message->type = type;
    // Written as an int32 count and then each string, the layout readStrings reads back. Only the
    // type and the body are set on the new message.
    const std::int32_t count = std::int32_t(keys.size());
    message->writeInt32(&count);
    for (const std::string &key : keys)
        message->writeString(key);
    return message;
}

std::unique_ptr<TrackerMessage> bulletinRemovalOf(const std::vector<int> &ids)
{
    auto message = std::make_unique<TrackerMessage>();
    message->type = DELETE_BULLETIN_CMD;
    // Same layout with int32 ids; only the type and the body are set.
    const std::int32_t count = std::int32_t(ids.size());
    message->writeInt32(&count);
    for (std::int32_t id : ids)
        message->writeInt32(&id);
    return message;
}

std::vector<std::unique_ptr<TrackerMessage>> keepTold(std::vector<std::unique_ptr<TrackerMessage>> commands,
                                                      const KeepTold &keep)
{
    std::vector<std::unique_ptr<TrackerMessage>> kept;
    // Each command is either moved into kept or dropped. Rebuilt removals are new messages, so
    // what stays in commands is destroyed with it on return.
    for (std::unique_ptr<TrackerMessage> &command : commands) {
        const int type = command->type;
        if (type == DELETE_EMPLOYEE_CMD || type == DELETE_DEPARTMENT_CMD) {
            TrackerMessage message(*command);
            std::vector<std::string> keys = readStrings(message);
            // Each key is asked about alone, in a ToldKeys holding just that key. Example: a
            // DELETE_EMPLOYEE_CMD naming a and b, with b refused, becomes a new removal naming
            // only a. If no key remains, the command is left out.
            std::erase_if(keys, [&](const std::string &key) {
                ToldKeys one;
                (type == DELETE_EMPLOYEE_CMD ? one.employees : one.departments).insert(key);
                return !keep(one);
            });
            if (!keys.empty())
                kept.push_back(removalOf(type, keys));
        } else if (type == DELETE_BULLETIN_CMD) {
            TrackerMessage message(*command);
            std::vector<int> ids = readIds(message);
            // ToldKeys{{}, {}, {id}} puts the id in bulletins, the third member.
            std::erase_if(ids, [&](int id) { return !keep(ToldKeys{{}, {}, {id}}); });
            if (!ids.empty())
                kept.push_back(bulletinRemovalOf(ids));
        } else if (keep(keysToldBy(*command))) {
            kept.push_back(std::move(command));
        }
    }
    return kept;
}
