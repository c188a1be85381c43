/*
 * Applies a StartDateCleanup on the caller's session in a fixed order. Shift rows come first, then
 * absence rows, each deleted as read before its trimmed copies go in. The counted events go last,
 * with checks before and after their delete. Every failure leaves by exception, so nothing here
 * commits or rolls back.
 */
#include "storage/startdatecleanup.h"

#include <exception>
#include <vector>

#include <soci/soci.h>

#include "core/attendanceevent.h"
#include "core/employeeedit.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "storage/eventstorage.h"
#include "storage/exceptionassignmentstorage.h"
#include "storage/shiftassignmentstorage.h"

namespace {

int idOfNeighbour(const std::vector<AttendanceEvent> &neighbours)
{
    // No neighbour reads as ID 0, which is compared with eventAfterRemovedId like any other ID.
    return neighbours.empty() ? 0 : neighbours.front().ID;
}

void removeCountedEventsOn(soci::session &sql, const StartDateCleanup &cleanup, const std::string &id)
{
    if (cleanup.removedEvents.empty())
        return;
    const AttendanceEvent &last = cleanup.removedEvents.back();
    if (last.EventType == VKR_EVENT_IN) {
        std::vector<AttendanceEvent> following;
        selectEventsOfEmployeeAfter(sql, last, id, 1, &following);
        if (idOfNeighbour(following) != cleanup.eventAfterRemovedId)
            throw RetExcept(VKR_DB_ROW_CHANGED);
    }
    try {
        deleteShownEventsOn(sql, cleanup.removedEvents);
    } catch (const RetExcept &) {
        // RetExcept codes from the delete pass unchanged; only other failures become the
        // update-failed code.
        throw;
    } catch (const std::exception &) {
        throw RetExcept(VKR_START_WORKING_DATE_UPDATE_FAILED);
    }
    std::vector<AttendanceEvent> left;
    // One row is enough: any event still found before last means events were stored since they
    // were read.
    selectEventsOfEmployeeBefore(sql, last, id, 1, &left);
    if (!left.empty())
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

} // namespace

void removeBeforeStartOn(soci::session &sql, const StartDateCleanup &cleanup, const std::string &id)
{
    deleteEmployeeShiftsAsShownOn(sql, cleanup.removedShiftRows);
    insertEmployeeShiftsOn(sql, cleanup.trimmedShiftRows);
    deleteEmployeeExceptionsAsShownOn(sql, cleanup.removedAbsenceRows);
    insertEmployeeExceptionsOn(sql, cleanup.trimmedAbsenceRows);
    removeCountedEventsOn(sql, cleanup, id);
}
