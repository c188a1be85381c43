#include "network/stationmessagehandlers.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "network/companyreader.h"
#include "network/messagehandler.h"
#include "network/recordbodies.h"
#include "services/datainterfaces.h"

// The company data on a station: the whole copy the server sends after a
// connection or a database change, and the single changes it broadcasts.

namespace {

enum : unsigned { UPDATE_EMPLOYEE_FIELDS = 1 };
enum { ACTION_ADDED = 0, ACTION_CHANGED = 1, ACTION_REMOVED = 2 };
enum { DEPARTMENT_ADDED = 0, DEPARTMENT_REMOVED = 1 };

MessageHandler *notifier()
{
    return MessageHandler::getInstance();
}

} // namespace

TrackerMessage *get_DB_Request_ACK_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    CompanyReader reader;
    reader.finish(*message);
    return owned.release();
}

TrackerMessage *get_DB_Request_NACK_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    try {
        std::int32_t code = 0;
        message->readInt32(&code);
        emit notifier()->raiseError(VKR_RESULT_CODE(code));
        emit notifier()->stopClient();
    } catch (const RetExcept &) {
        // A reply without its code says nothing to show.
    }
    return owned.release();
}

TrackerMessage *add_Employee_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    Employee employee;
    readEmployee(*message, employee);
    Employee cached;
    employeeDB->getEmployee(employee.EmployeeID, &cached);
    // A company reply sent after the employee was stored has brought it
    // already: the command is taken as an edit.
    if (!cached.EmployeeID.empty()) {
        employeeDB->updateEmployee(&employee, UPDATE_EMPLOYEE_FIELDS);
        emit notifier()->refreshGUI();
        return owned.release();
    }
    employeeDB->addEmployee(&employee);
    emit notifier()->updateEmployeeTreeView(employee, ACTION_ADDED);
    return owned.release();
}

TrackerMessage *edit_Employee_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    Employee employee;
    readEmployee(*message, employee);
    employeeDB->updateEmployee(&employee, UPDATE_EMPLOYEE_FIELDS);
    emit notifier()->refreshGUI();
    return owned.release();
}

TrackerMessage *delete_Employee_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    std::int32_t count = 0;
    message->readInt32(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::string employeeId;
        message->readString(employeeId);
        try {
            Employee employee;
            employeeDB->getEmployee(employeeId, &employee);
            // An ID that is not cached leaves the record empty, and the
            // delete refuses it.
            employeeDB->deleteEmployee(employee);
            emit notifier()->updateEmployeeTreeView(employee, ACTION_REMOVED);
        } catch (const std::exception &) {
            // One unknown or failing ID does not keep the others.
        }
    }
    return owned.release();
}

TrackerMessage *add_Department_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    Department department;
    readDepartment(*message, department);
    // A company reply sent after the department was stored has brought it
    // already: only its name may differ.
    Department cached;
    departmentDB->getDepartmentById(department.ID, &cached);
    if (cached.ID != 0)
        departmentDB->deleteDepartment(cached.DeptName);
    departmentDB->addDepartment(&department);
    emit notifier()->updateDepartmentTreeView(department, DEPARTMENT_ADDED);
    return owned.release();
}

TrackerMessage *delete_Department_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    std::int32_t count = 0;
    message->readInt32(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name;
        message->readString(name);
        Department department;
        departmentDB->getDepartmentByName(name, &department);
        // No stored department has ID 0: a name the station does not know
        // has no employees to move.
        if (department.ID != 0) {
            std::vector<Employee> members;
            employeeDB->getEmployees(department.ID, &members);
            for (Employee &member : members) {
                member.DeptID = 0;
                employeeDB->updateEmployee(&member, UPDATE_EMPLOYEE_FIELDS);
            }
        }
        departmentDB->deleteDepartment(name);
        emit notifier()->updateDepartmentTreeView(department, DEPARTMENT_REMOVED);
    }
    return owned.release();
}

TrackerMessage *add_Bulletin_All_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    Bulletin bulletin;
    readBulletin(*message, bulletin);
    bulletinDB->addBulletin(&bulletin);
    emit notifier()->updateBulletinForAll();
    return owned.release();
}

TrackerMessage *edit_Bulletin_All_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    Bulletin bulletin;
    readBulletin(*message, bulletin);
    bulletinDB->updateBulletin(&bulletin);
    emit notifier()->updateBulletinForAll();
    return owned.release();
}

TrackerMessage *delete_Bulletin_All_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    std::int32_t count = 0;
    message->readInt32(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t id = 0;
        message->readInt32(&id);
        bulletinDB->deleteBulletin(id);
    }
    emit notifier()->updateBulletinForAll();
    return owned.release();
}
