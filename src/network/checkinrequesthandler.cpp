#include "network/servermessagehandlers.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/clockguard.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "network/checkinsbeingtold.h"
#include "network/handlerreplies.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "network/serverbusy.h"
#include "services/datainterfaces.h"

// A station's check-in. The station says who and IN or OUT; everything else
// the event carries comes from the server: its time, the employee's name,
// department and state, and the Hash and ID that storage gives it. Once the
// event is stored the station gets the ACK whatever fails afterwards, so it
// never retries a check-in that is already in the database. The check-in is
// marked as being told before its insert, so that the check for other
// programs' writes, which may read it before the notice goes out, leaves it
// to the notice.

namespace {

enum : unsigned { DEPARTMENT_TARGET = 2, EMPLOYEE_TARGET = 4 };
enum { TODAY = 0, THIS_WEEK = 1, THIS_MONTH = 2 };

struct CheckInAnswer
{
    std::vector<Bulletin> bulletins;
    float hours[3] = {0, 0, 0};
};

// Fills in what the server decides; throws when the check-in is refused.
Employee prepareEvent(AttendanceEvent &event)
{
    if (event.EventType != VKR_EVENT_IN && event.EventType != VKR_EVENT_OUT)
        throw RetExcept(VKR_INVALID_PARAMETER);
    Employee employee;
    employeeDB->getEmployee(event.EmployeeID, &employee);
    if (employee.EmployeeID.empty())
        throw RetExcept(VKR_EMPLOYEE_ID_INVALID);
    if (employee.IsActive == 0)
        throw RetExcept(VKR_EMPLOYEE_DISABLED_CHECKIN);

    std::string departmentName;
    departmentDB->getDepartmentOfEmployee(employee.EmployeeID, &departmentName);
    event.ID = 0;
    event.Hash.clear();
    event.EmployeeName = employee.FirstName + " " + employee.LastName;
    event.DeptName = departmentName;
    event.IsActive = employee.IsActive;
    event.EventTime = currentLocalTm();

    if (event.EventType == VKR_EVENT_IN) {
        event.IsEdited = 0;
    } else {
        // An OUT closes its IN, so it shares the IN's edited mark.
        AttendanceEvent previous;
        eventDB->getPreviousEvent(event.EmployeeID, &previous, event.EventTime);
        if (!previous.Hash.empty() && previous.EventType != VKR_EVENT_OUT)
            event.IsEdited = previous.IsEdited;
    }
    return employee;
}

// Everything after the insert: failures here only leave out what they
// concern.
CheckInAnswer completeCheckIn(const AttendanceEvent &event, Employee &employee, CheckInsBeingTold::Mark &beingTold)
{
    CheckInAnswer answer;
    // Stored with the event (addEventCheckingLast); the record follows.
    employee.IsWorking = event.EventType == VKR_EVENT_IN ? 1 : 0;
    for (int period : {TODAY, THIS_WEEK, THIS_MONTH}) {
        try {
            answer.hours[period] = reportHelper->getWorkingHoursTotal(event.EmployeeID, period);
        } catch (const RetExcept &) {
            answer.hours[period] = 0;
        }
    }
    emit MessageHandler::getInstance()->updateEmployeeTreeView(employee, 1);
    if (event.EventType == VKR_EVENT_IN) {
        tm today = currentLocalTm();
        today.tm_hour = today.tm_min = today.tm_sec = 0;
        try {
            bulletinDB->getActiveBulletins(event.EmployeeID, DEPARTMENT_TARGET | EMPLOYEE_TARGET, &today,
                                           &answer.bulletins);
        } catch (const RetExcept &) {
            answer.bulletins.clear();
        }
    }
    emit MessageHandler::getInstance()->addAttendanceCommand(event.EmployeeID,
                                                             VKR_EVENT_TYPE(event.EventType));
    beingTold.handOver();
    return answer;
}

void writeAck(TrackerMessage &reply, const AttendanceEvent &event, const CheckInAnswer &answer)
{
    writeAttendanceEvent(reply, event);
    writeVector(reply, answer.bulletins, writeBulletin);
    for (float hundredths : answer.hours) {
        const float hours = hundredths / 100;
        reply.writeFloat(&hours);
    }
    reply.type = ADD_ATTENDANCE_REQUEST_ACK;
}

} // namespace

TrackerMessage *add_Attendance_Request_Handler(TrackerMessage *request)
{
    const std::unique_ptr<TrackerMessage> owned(request);
    std::unique_ptr<TrackerMessage> reply = replyTo(*request, ADD_ATTENDANCE_REQUEST_NACK);
    AttendanceEvent event;
    Employee employee;
    std::optional<CheckInsBeingTold::Mark> beingTold;
    try {
        if (isServerBusy())
            throw RetExcept(VKR_SERVER_BUSY);
        if (isClockChangeFlagged())
            throw RetExcept(VKR_CLOCK_CHANGED);
        readAttendanceEvent(*request, event);
        employee = prepareEvent(event);
        beingTold.emplace(event.EmployeeID, event.EventType);
        eventDB->addEventCheckingLast(&event);
    } catch (const RetExcept &failure) {
        beingTold.reset(); // nothing stored, nothing told
        turnIntoNack(*reply, ADD_ATTENDANCE_REQUEST_NACK, failure.getCode());
        return reply.release();
    }
    writeAck(*reply, event, completeCheckIn(event, employee, *beingTold));
    return reply.release();
}
