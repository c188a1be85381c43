#include "network/servermessagehandlers.h"

#include <cstdint>
#include <memory>
#include <string>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "network/handlerreplies.h"
#include "network/messagetypes.h"
#include "network/recordbodies.h"
#include "services/datainterfaces.h"

// Each handler reads the key its change slot wrote, fetches the record and
// writes it into the same message, now the command for every station. A
// record that is gone by the time the change is sent (deleted again right
// away) is not sent as an empty record: the stations would cache a blank.

namespace {

enum : unsigned { UPDATE_EMPLOYEE_FIELDS = 1 };

TrackerMessage *becomeCommand(std::unique_ptr<TrackerMessage> message, int commandType)
{
    message->broadcast = 1;
    message->type = commandType;
    return message.release();
}

TrackerMessage *convertEmployeeEvent(TrackerMessage *event, int commandType, bool storeAgain)
{
    std::unique_ptr<TrackerMessage> message(event);
    std::string employeeId;
    message->readString(employeeId);
    Employee employee;
    employeeDB->getEmployee(employeeId, &employee);
    if (employee.EmployeeID.empty())
        throw RetExcept(VKR_EMPLOYEE_ID_INVALID);
    if (storeAgain)
        employeeDB->updateEmployee(&employee, UPDATE_EMPLOYEE_FIELDS);
    // The stations take the state from the events, as company replies give
    // it: the row's IsWorking may be stale (another server's check-out, an
    // event deleted elsewhere).
    int lastEventType = VKR_EVENT_OUT;
    employeeDB->getLastEventType(employeeId, &lastEventType);
    employee.IsWorking = workingStateAfter(lastEventType);
    message->clearBody();
    writeEmployeeForStation(*message, employee);
    return becomeCommand(std::move(message), commandType);
}

TrackerMessage *convertBulletinEvent(TrackerMessage *event, int commandType)
{
    std::unique_ptr<TrackerMessage> message(event);
    std::int32_t bulletinId = 0;
    message->readInt32(&bulletinId);
    Bulletin bulletin;
    bulletinDB->getBulletin(bulletinId, &bulletin);
    if (bulletin.ID == 0)
        throw RetExcept(VKR_OBJECT_NOT_FOUND);
    message->clearBody();
    writeBulletin(*message, bulletin);
    return becomeCommand(std::move(message), commandType);
}

} // namespace

TrackerMessage *add_Employee_Event_Handler(TrackerMessage *message)
{
    return convertEmployeeEvent(message, ADD_EMPLOYEE_CMD, false);
}

TrackerMessage *edit_Employee_Event_Handler(TrackerMessage *message)
{
    return convertEmployeeEvent(message, EDIT_EMPLOYEE_CMD, true);
}

TrackerMessage *add_Department_Event_Handler(TrackerMessage *event)
{
    std::unique_ptr<TrackerMessage> message(event);
    std::string departmentName;
    message->readString(departmentName);
    Department department;
    departmentDB->getDepartmentByName(departmentName, &department);
    if (department.ID == 0)
        throw RetExcept(VKR_OBJECT_NOT_FOUND);
    message->clearBody();
    writeDepartment(*message, department);
    return becomeCommand(std::move(message), ADD_DEPARTMENT_CMD);
}

TrackerMessage *add_Bulletin_All_Event_Handler(TrackerMessage *message)
{
    return convertBulletinEvent(message, ADD_BULLETIN_CMD);
}

TrackerMessage *edit_Bulletin_All_Event_Handler(TrackerMessage *message)
{
    return convertBulletinEvent(message, EDIT_BULLETIN_CMD);
}
