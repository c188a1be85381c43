/*
 * Builds what the server's handlers send back: an empty reply that keeps the request's reference,
 * a reply rewritten as a NACK carrying a result code, and an employee written with the password
 * dropped when unused.
 */
#include "network/handlerreplies.h"

#include <cstdint>

#include "network/recordbodies.h"

std::unique_ptr<TrackerMessage> replyTo(const TrackerMessage &request, int type)
{
    auto reply = std::make_unique<TrackerMessage>();
    reply->type = type;
    reply->reference = request.reference;
    return reply;
}

void turnIntoNack(TrackerMessage &reply, int type, unsigned code)
{
    // Clearing first leaves the NACK body holding only the code, whatever the reply had written
    // before.
    reply.clearBody();
    reply.type = type;
    const std::int32_t wireCode = std::int32_t(code);
    reply.writeInt32(&wireCode);
}

void hideUnusedPassword(Employee &employee)
{
    if (employee.UsePassw == 0)
        employee.Password.clear();
}

void writeEmployeeForStation(TrackerMessage &message, Employee &employee)
{
    hideUnusedPassword(employee);
    writeEmployee(message, employee);
}
