/*
 * Each handler wraps its message in a unique_ptr, so a read that throws frees it, and releases it
 * on success to hand it back changed in place. The check-in path runs in two steps:
 * add_Attendance_Event_Handler turns a queued check-in into the request, and the ACK handler
 * applies the server's answer to the caches. The three attendance commands share one path through
 * followLatestEventType. The time reply and the time command share another.
 */
#include "network/stationmessagehandlers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QDateTime>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "network/trackertimemanager.h"
#include "network/wiretime.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"

// Check-ins and the server's clock on a station.

namespace {

enum { ACTION_CHANGED = 1 };

MessageHandler *notifier()
{
    return MessageHandler::getInstance();
}

int workingStateOf(int eventType)
{
    // Only IN counts as working, so for the ACK handler any other event type, not just OUT, gives
    // 0.
    return eventType == VKR_EVENT_IN ? 1 : 0;
}

// 15, 20 and 21 carry who and the type of their latest event.
void followLatestEventType(TrackerMessage &message)
{
    std::string employeeId;
    std::int32_t eventType = 0;
    message.readString(employeeId);
    message.readInt32(&eventType);
    // Types other than IN and OUT leave the employee as it is.
    if (eventType != VKR_EVENT_IN && eventType != VKR_EVENT_OUT)
        return;
    Employee employee;
    employeeDB->getEmployee(employeeId, &employee);
    const int working = workingStateOf(eventType);
    // An employee the cache left empty, or one already in this state, changes nothing and emits
    // nothing.
    if (employee.EmployeeID.empty() || employee.IsWorking == working)
        return;
    employee.IsWorking = working;
    setCachedEmployeeWorking(employee.EmployeeID, working);
    emit notifier()->updateEmployeeTreeView(employee, ACTION_CHANGED);
}

} // namespace

TrackerMessage *add_Attendance_Event_Handler(TrackerMessage *message)
{
    // Freed here if the hash cannot be read or takePendingEvent throws.
    std::unique_ptr<TrackerMessage> owned(message);
    std::string hash;
    message->readString(hash);
    AttendanceEvent event;
    eventDB->takePendingEvent(hash, &event);
    // The hash is dropped so the body carries the event alone.
    message->clearBody();
    writeAttendanceEvent(*message, event);
    message->type = ADD_ATTENDANCE_REQUEST;
    return owned.release();
}

TrackerMessage *add_Attendance_Request_ACK_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    try {
        AttendanceEvent event;
        readAttendanceEvent(*message, event);
        std::vector<Bulletin> bulletins;
        readVector(*message, bulletins, readBulletin);
        // The three hours come in the order they are passed on below.
        float hours[3] = {0, 0, 0};
        for (float &value : hours)
            message->readFloat(&value);

        // Only the state changes: the irises stay enrolled as they are.
        setCachedEmployeeWorking(event.EmployeeID, workingStateOf(event.EventType));
        eventDB->updateEvent(&event);
        // All targeted bulletins are cleared and replaced by those in the reply; bulletins for
        // everybody in the reply are skipped, so the for-all set stays as it was.
        bulletinDB->clearTargetedBulletins();
        for (Bulletin &bulletin : bulletins) {
            if (bulletin.Target != AllTarget)
                bulletinDB->addBulletin(&bulletin);
        }
        // Scaled by 100: a value of 7.5 passes as 750.
        setCachedWorkingHours(hours[0] * 100, hours[1] * 100, hours[2] * 100);
        // checkInStored is emitted before updateEmployeeStatus.
        emit notifier()->checkInStored(event.EventType, event.EmployeeID, tmToQDateTime(event.EventTime));
        emit notifier()->updateEmployeeStatus(event.EventType, event.EmployeeID);
    } catch (const RetExcept &) {
        // The steps done so far stay; the check-in is not confirmed.
    }
    return owned.release();
}

TrackerMessage *add_Attendance_Request_NACK_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    try {
        std::int32_t code = 0;
        message->readInt32(&code);
        emit notifier()->raiseErrorAddEvent(VKR_RESULT_CODE(code), true);
    } catch (const RetExcept &) {
        // A refusal without its code.
    }
    return owned.release();
}

TrackerMessage *edit_Attendance_Cmd_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    try {
        followLatestEventType(*message);
    } catch (const RetExcept &) {
        // Nothing changed.
    }
    return owned.release();
}

TrackerMessage *add_Attendance_Cmd_Handler(TrackerMessage *message)
{
    // Adding, editing and deleting an event all end in the same re-check of the latest event type.
    return edit_Attendance_Cmd_Handler(message);
}

TrackerMessage *delete_Attendance_Cmd_Handler(TrackerMessage *message)
{
    return edit_Attendance_Cmd_Handler(message);
}

TrackerMessage *get_Server_Time_ACK_Handler(TrackerMessage *message)
{
    std::unique_ptr<TrackerMessage> owned(message);
    std::int64_t msecs = 0;
    message->readInt64(&msecs);
    // Refuses a time outside the years a date can hold.
    localDateTimeOfMsecs(msecs);
    // The wire value is milliseconds since the epoch; the clock is kept in local time, and the
    // bulletins are redrawn against it.
    TrackerTimeManager::getInstance()->setServerTime(QDateTime::fromMSecsSinceEpoch(msecs).toLocalTime());
    emit notifier()->updateBulletinForAll();
    return owned.release();
}

TrackerMessage *change_Server_Time_Cmd_Handler(TrackerMessage *message)
{
    return get_Server_Time_ACK_Handler(message);
}

TrackerMessage *too_Many_Connections_NACK_Handler(TrackerMessage *message)
{
    emit notifier()->changeMainStatus(VKR_TOO_MANY_CONNECTIONS);
    // Nothing is read, so the message is returned as it came, without a unique_ptr.
    return message;
}
