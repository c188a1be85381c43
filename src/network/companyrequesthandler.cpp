/*
 * Holds the server's handlers for a station's full company download, the server time and the
 * too-many-connections reply, plus handlers that return their message unchanged. Each request
 * handler takes ownership of the request and builds its reply with replyTo. The company handler
 * turns a RetExcept into GET_DB_REQUEST_NACK carrying the failure's code.
 */
#include "network/servermessagehandlers.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/wallclock.h"
#include "network/employeewirecache.h"
#include "network/handlerreplies.h"
#include "network/messagetypes.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "network/serverbusy.h"
#include "services/datainterfaces.h"

namespace {

// Departments, every employee and the bulletins for everybody. The
// employees' bytes come from the shared cache: the reply refers to them
// rather than copying them, and only IsWorking is written afresh.
void writeCompany(TrackerMessage &reply)
{
    // Fetched once and used twice: by the cache lookup and for each employee's IsWorking, so both
    // work from the same snapshot.
    std::map<std::string, int> lastEventTypes;
    employeeDB->getLastEventTypes(&lastEventTypes);
    const std::vector<EmployeeWireCache::Entry> employees = EmployeeWireCache::instance().employees(lastEventTypes);
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    std::vector<Bulletin> bulletins;
    bulletinDB->getBulletinsByTarget(AllTarget, &bulletins);

    // Departments, then employees, then bulletins, each as a count followed by records: the order
    // CompanyReader reads them in.
    writeVector(reply, departments, writeDepartment);
    // The count goes on the wire as an int32; a larger list fails with VKR_FAILED, which becomes
    // the NACK.
    if (employees.size() > size_t(std::numeric_limits<std::int32_t>::max()))
        throw RetExcept(VKR_FAILED);
    const std::int32_t employeeCount = std::int32_t(employees.size());
    reply.writeInt32(&employeeCount);
    for (const EmployeeWireCache::Entry &employee : employees)
        writeCachedEmployee(reply, employee, lastEventTypes);
    writeVector(reply, bulletins, writeBulletin);
}

} // namespace

TrackerMessage *get_DB_Request_Handler(TrackerMessage *request)
{
    const std::unique_ptr<TrackerMessage> owned(request);
    std::unique_ptr<TrackerMessage> reply = replyTo(*request, GET_DB_REQUEST_ACK);
    try {
        // A busy server answers with the NACK without reading any table.
        if (isServerBusy())
            throw RetExcept(VKR_SERVER_BUSY);
        writeCompany(*reply);
    } catch (const RetExcept &failure) {
        turnIntoNack(*reply, GET_DB_REQUEST_NACK, failure.getCode());
    }
    return reply.release();
}

TrackerMessage *get_Server_Time_Request_Handler(TrackerMessage *request)
{
    const std::unique_ptr<TrackerMessage> owned(request);
    std::unique_ptr<TrackerMessage> reply = replyTo(*request, GET_SERVER_TIME_ACK);
    // Milliseconds on the wall clock, written as a 64-bit integer.
    const std::int64_t now = wallClockMsecs();
    reply->writeInt64(&now);
    return reply.release();
}

TrackerMessage *too_Many_Connections_Request_Handler(TrackerMessage *request)
{
    const std::unique_ptr<TrackerMessage> owned(request);
    return replyTo(*request, TOO_MANY_CONNECTIONS_NACK).release();
}

// The message is handed back as it came, so ownership returns to the caller.
TrackerMessage *noOperation_Handler(TrackerMessage *message)
{
    return message;
}

// Unlike the add and edit events, a delete event is passed on as it is, with no record looked up
// or rewritten.
TrackerMessage *delete_Employee_Event_Handler(TrackerMessage *message)
{
    return message;
}

TrackerMessage *delete_Department_Event_Handler(TrackerMessage *message)
{
    return message;
}

TrackerMessage *delete_Bulletin_All_Event_Handler(TrackerMessage *message)
{
    return message;
}
