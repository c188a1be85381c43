/*
 * Finds the dated shift assignments that a new request or an edited shift's new hours would make
 * collide. The request check reads stored rows per requested row and either merges same-shift rows
 * into the request or stops at the first overlap with another shift. The edit check groups the
 * other shifts' rows by employee and collects the days they collide with each row of the edited
 * shift. Lookups are mostly wrapped in withDbErrors, and the loops pump GUI events between rows.
 */
#include "storage/shiftassignmentchecks.h"

#include <map>
#include <string>
#include <unordered_map>

#include <QDate>
#include <QDateTime>
#include <QList>

#include "core/eventpump.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/shiftrowdays.h"
#include "core/timehelpers.h"
#include "storage/assignmentrows.h"
#include "storage/dberrors.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"

bool selectConflictingEmployeeShifts(std::vector<EmployeeShift> &requested,
                                     std::vector<EmployeeShift> *conflicts)
{
    if (!conflicts)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // The lambda's bool passes back through withDbErrors as the function's result.
    return withDbErrors(VKR_DB_FAILED, [&] {
        EventPump pump;
        for (EmployeeShift &request : requested) {
            std::vector<EmployeeShift> stored;
            selectEmployeeShiftsOnWeekday(request, &stored);
            for (const EmployeeShift &row : stored) {
                if (row.ShiftID == request.ShiftID) {
                    // requested is changed in place: the caller's row grows to cover each
                    // same-shift row found, and that row goes to conflicts to be deleted.
                    stretchOver(request, row);
                    conflicts->push_back(row);
                } else {
                    std::vector<EmployeeShift> collision;
                    checkShiftCollision({row}, request, &collision);
                    if (!collision.empty())
                        return true;
                }
                pump.processEvents();
            }
            pump.processEvents();
        }
        return false;
    });
}

namespace {

// How the hours of each other shift meet shift's, for the shifts whose rows
// may collide with shift's.
std::map<int, HoursMeeting> meetingsWith(const Shift &shift, QList<Shift> *met)
{
    // All shifts are read, so each one's hours are compared with the edited shift's new Start and
    // End.
    std::vector<Shift> shifts;
    selectShifts(&shifts);
    std::map<int, HoursMeeting> meetings;
    for (const Shift &other : shifts) {
        if (other.ID == shift.ID)
            continue;
        const HoursMeeting meeting = hoursMeeting(shift.Start, shift.End, other.Start, other.End);
        if (meeting.any()) {
            // Only shifts whose hours meet in some way are kept; met lists them for the row query
            // and meetings keeps how they meet, keyed by shift ID.
            meetings[other.ID] = meeting;
            met->append(other);
        }
    }
    return meetings;
}

} // namespace

void selectShiftAssignmentConflicts(const Shift &shift, std::vector<EmployeeShift> *conflicts,
                                    std::vector<EmployeeShift> *keptParts)
{
    if (!conflicts || !conflicts->empty() || (keptParts && !keptParts->empty()))
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        std::vector<EmployeeShift> own;
        selectEmployeeShiftsOfShifts(QList<Shift>{shift}, &own);
        // Without rows of the shift, or without shifts whose hours meet it, nothing can collide
        // and no further rows are read.
        if (own.empty())
            return;
        QList<Shift> met;
        const std::map<int, HoursMeeting> meetings = meetingsWith(shift, &met);
        if (met.isEmpty())
            return;
        std::vector<EmployeeShift> others;
        selectEmployeeShiftsOfShifts(met, &others);
        // The pointers point into others, which is not changed after this, so they stay valid for
        // the loop below.
        std::unordered_map<std::string, std::vector<const EmployeeShift *>> othersOf;
        for (const EmployeeShift &other : others)
            othersOf[other.EmployeeID].push_back(&other);
        for (const EmployeeShift &mine : own) {
            const auto employee = othersOf.find(mine.EmployeeID);
            if (employee == othersOf.end())
                continue;
            std::vector<DayRange> days;
            for (const EmployeeShift *other : employee->second) {
                // at() cannot miss here: others holds only rows of the shifts in met, and each of
                // those has an entry in meetings.
                const std::vector<DayRange> colliding = collidingDays(mine, *other, meetings.at(other->ShiftID));
                days.insert(days.end(), colliding.begin(), colliding.end());
            }
            if (!days.empty()) {
                // A row goes to conflicts once however many other rows it collides with; the days
                // of all of them are gathered first so rowWithoutDays cuts them in one pass.
                conflicts->push_back(mine);
                if (keptParts) {
                    const std::vector<EmployeeShift> parts = rowWithoutDays(mine, days);
                    keptParts->insert(keptParts->end(), parts.begin(), parts.end());
                }
            }
        }
    });
}

void checkShiftCollision(const std::vector<EmployeeShift> &stored,
                         const EmployeeShift &requested, std::vector<EmployeeShift> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // An empty stored list returns before any shift is read.
    if (stored.empty())
        return;
    Shift requestedShift;
    selectShiftById(requested.ShiftID, &requestedShift);
    EventPump pump;
    for (const EmployeeShift &row : stored) {
        Shift storedShift;
        // One shift lookup per stored row; the first overlap appends requested and stops, so out
        // gains it at most once per call.
        selectShiftById(row.ShiftID, &storedShift);
        if (shiftWindowsOverlap(storedShift.Start, storedShift.End, requestedShift.Start,
                                requestedShift.End)) {
            out->push_back(requested);
            return;
        }
        pump.processEvents();
    }
}

bool periodsOverlap(const struct tm &from1, const struct tm &to1,
                    const struct tm &from2, const struct tm &to2)
{
    // Only the dates count, both ends included: days 1 to 5 and 5 to 9 share day 5 and overlap; 1
    // to 4 and 5 to 9 do not.
    return tmToQDateTime(from1).date() <= tmToQDateTime(to2).date()
        && tmToQDateTime(from2).date() <= tmToQDateTime(to1).date();
}
