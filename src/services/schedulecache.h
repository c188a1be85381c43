#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/attendanceevent.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/exception.h"
#include "core/roundingrule.h"
#include "core/shift.h"

// Shifts, rounding rules, absence kinds and the assignments of shifts and
// absences as one report computation reads them: each is read from the
// database the first time it is asked for and served from memory after that.
// A cache lives for one report call, so it never serves data older than the
// call. Not shared between threads.
class ScheduleCache
{
public:
    // The shift as selectShiftById fills a default Shift: an ID without a
    // row gives the default (ID 0, empty name).
    const Shift &shift(int id);
    // The absence kind as selectExceptionById fills a default Exception.
    const Exception &absenceKind(int id);
    // Appends the shift's rules of eventType whose window holds time, in
    // stored order, as selectRoundingRulesForTime does.
    void roundingRulesForTime(int shiftId, const struct tm &time, int eventType,
                              std::vector<RoundingRule> *out);
    // The employee's first stored event at or after time; false when none.
    bool firstEventAtOrAfter(const std::string &employeeId, const struct tm &time, AttendanceEvent *out);
    // The employee's dated shift assignments overlapping from..to widened
    // for night shifts, as selectEmployeeShiftsOfEmployee with widening
    // gives them; the widened period is worked out once per period.
    const std::vector<EmployeeShift> &datedAssignments(const std::string &employeeId, const struct tm &from,
                                                       const struct tm &to);
    // The employee's absence assignments overlapping from..to, as
    // selectEmployeeExceptionsInPeriod gives them.
    const std::vector<EmployeeException> &absenceAssignments(const std::string &employeeId,
                                                             const struct tm &from, const struct tm &to);
    // Every absence kind, as selectExceptions lists them.
    const std::vector<Exception> &absenceKinds();

    // Read the dated shift assignments or the absence assignments of every
    // employee for from..to at once, so that a report over many employees
    // asks the database once instead of once per employee.
    void preloadShiftAssignments(const struct tm &from, const struct tm &to);
    void preloadAbsenceAssignments(const struct tm &from, const struct tm &to);

private:
    using PeriodKey = std::pair<std::string, std::string>;
    static PeriodKey periodKey(const struct tm &from, const struct tm &to);
    // from..to widened for night shifts, worked out once per period.
    const std::pair<struct tm, struct tm> &widenedPeriod(const PeriodKey &period, const struct tm &from,
                                                         const struct tm &to);

    std::map<int, Shift> m_shifts;
    std::map<int, Exception> m_kinds;
    std::map<std::pair<int, int>, std::vector<RoundingRule>> m_rules;
    std::map<std::pair<std::string, std::string>, std::vector<AttendanceEvent>> m_firstEvents;
    std::map<PeriodKey, std::pair<struct tm, struct tm>> m_widenedPeriods;
    std::map<std::pair<std::string, PeriodKey>, std::vector<EmployeeShift>> m_datedAssignments;
    std::map<std::pair<std::string, PeriodKey>, std::vector<EmployeeException>> m_absenceAssignments;
    std::optional<std::vector<Exception>> m_absenceKinds;
    // The periods read for every employee: an employee without an entry
    // has no rows in them.
    std::set<PeriodKey> m_preloadedDated;
    std::set<PeriodKey> m_preloadedAbsences;
};
