#include "storage/shiftassignmentchecks.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include "core/eventpump.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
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
    return withDbErrors(VKR_DB_FAILED, [&] {
        EventPump pump;
        for (EmployeeShift &request : requested) {
            std::vector<EmployeeShift> stored;
            selectEmployeeShiftsOnWeekday(request, &stored);
            for (const EmployeeShift &row : stored) {
                if (row.ShiftID == request.ShiftID) {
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

void selectShiftAssignmentConflicts(const Shift &shift, std::vector<EmployeeShift> *conflicts)
{
    if (!conflicts || !conflicts->empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        std::vector<EmployeeShift> own;
        selectEmployeeShiftsOfShifts(QList<Shift>{shift}, &own);
        if (own.empty())
            return;
        std::vector<EmployeeShift> others;
        selectAllEmployeeShiftsOfOverlappingShifts(shift, &others);
        for (const EmployeeShift &mine : own) {
            for (const EmployeeShift &other : others) {
                if (mine.DayOfWeek == other.DayOfWeek && mine.EmployeeID == other.EmployeeID
                    && periodsOverlap(mine.FromDate, mine.ToDate, other.FromDate, other.ToDate)) {
                    conflicts->push_back(mine);
                    break;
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
    if (stored.empty())
        return;
    Shift requestedShift;
    selectShiftById(requested.ShiftID, &requestedShift);
    EventPump pump;
    for (const EmployeeShift &row : stored) {
        Shift storedShift;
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
    return tmToQDateTime(from1).date() <= tmToQDateTime(to2).date()
        && tmToQDateTime(from2).date() <= tmToQDateTime(to1).date();
}
