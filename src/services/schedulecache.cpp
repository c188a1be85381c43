/*
 * Each accessor looks its key up in a std::map. On a miss it runs the storage query once and
 * stores the result, empty results included, so an identical request never queries again. Period
 * lookups are keyed on from and to formatted to the second. The preload methods fill the
 * per-employee maps for a whole period and mark it. References handed out stay valid for the
 * cache's lifetime, because std::map never moves its elements on insertion.
 */
#include "services/schedulecache.h"

#include "core/timehelpers.h"
#include "storage/eventstorage.h"
#include "storage/exceptionassignmentstorage.h"
#include "storage/exceptionstorage.h"
#include "storage/nightshiftwidening.h"
#include "storage/roundingrulestorage.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"

// A missing ID is cached as the default Shift too, so it is not read again.
const Shift &ScheduleCache::shift(int id)
{
    auto found = m_shifts.find(id);
    if (found == m_shifts.end()) {
        Shift shift;
        selectShiftById(id, &shift);
        found = m_shifts.emplace(id, shift).first;
    }
    return found->second;
}

const Exception &ScheduleCache::absenceKind(int id)
{
    auto found = m_kinds.find(id);
    if (found == m_kinds.end()) {
        Exception kind;
        selectExceptionById(id, &kind);
        found = m_kinds.emplace(id, kind).first;
    }
    return found->second;
}

// All rules of the shift and type are read once, and the time filter runs on every call. out is
// appended to, not cleared, so a reused vector keeps its earlier rules first.
void ScheduleCache::roundingRulesForTime(int shiftId, const struct tm &time, int eventType,
                                         std::vector<RoundingRule> *out)
{
    const std::pair<int, int> key(shiftId, eventType);
    auto found = m_rules.find(key);
    if (found == m_rules.end()) {
        std::vector<RoundingRule> rules;
        selectRoundingRulesOfShiftType(&rules, eventType, shiftId);
        found = m_rules.emplace(key, rules).first;
    }
    for (const RoundingRule &rule : found->second) {
        if (isInTimeWindow(rule.FromTime, rule.ToTime, time))
            out->push_back(rule);
    }
}

bool ScheduleCache::firstEventAtOrAfter(const std::string &employeeId, const struct tm &time,
                                        AttendanceEvent *out)
{
    // Keyed to the second: two times in the same second share one cached result.
    const std::pair<std::string, std::string> key(employeeId, formatTm(time, "%Y-%m-%d %H:%M:%S"));
    auto found = m_firstEvents.find(key);
    if (found == m_firstEvents.end()) {
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployee(employeeId, &events, 0, 1, &time, nullptr);
        found = m_firstEvents.emplace(key, events).first;
    }
    // An empty result is kept as well, so asking again for the same time answers false without a
    // query.
    if (found->second.empty())
        return false;
    *out = found->second.front();
    return true;
}

// struct tm has no ordering of its own, so a period is keyed by its two times as text.
ScheduleCache::PeriodKey ScheduleCache::periodKey(const struct tm &from, const struct tm &to)
{
    return {formatTm(from, "%Y-%m-%d %H:%M:%S"), formatTm(to, "%Y-%m-%d %H:%M:%S")};
}

const std::vector<EmployeeShift> &ScheduleCache::datedAssignments(const std::string &employeeId,
                                                                  const struct tm &from, const struct tm &to)
{
    const PeriodKey period = periodKey(from, to);
    auto found = m_datedAssignments.find({employeeId, period});
    if (found != m_datedAssignments.end())
        return found->second;
    std::vector<EmployeeShift> rows;
    // After a preload of this period, an employee missing here had no rows, so the empty vector is
    // stored without a query. The widened range is used only for the query; the key stays the
    // caller's period, so preloaded and per-employee entries meet.
    if (!m_preloadedDated.count(period)) {
        const std::pair<struct tm, struct tm> &widened = widenedPeriod(period, from, to);
        selectEmployeeShiftsOfEmployee(employeeId, &rows, widened.first, widened.second, false);
    }
    return m_datedAssignments.emplace(std::make_pair(employeeId, period), std::move(rows)).first->second;
}

const std::vector<EmployeeException> &ScheduleCache::absenceAssignments(const std::string &employeeId,
                                                                        const struct tm &from,
                                                                        const struct tm &to)
{
    const std::pair<std::string, PeriodKey> key(employeeId, periodKey(from, to));
    auto found = m_absenceAssignments.find(key);
    if (found == m_absenceAssignments.end()) {
        std::vector<EmployeeException> rows;
        // Unlike shift assignments, absences are read for from..to as given, without widening.
        if (!m_preloadedAbsences.count(key.second))
            selectEmployeeExceptionsInPeriod(employeeId, &rows, from, to);
        found = m_absenceAssignments.emplace(key, std::move(rows)).first;
    }
    return found->second;
}

const std::vector<Exception> &ScheduleCache::absenceKinds()
{
    // The optional tells a list not yet read from one that was read as empty.
    if (!m_absenceKinds) {
        std::vector<Exception> kinds;
        selectExceptions(&kinds);
        m_absenceKinds = std::move(kinds);
    }
    return *m_absenceKinds;
}

const std::pair<struct tm, struct tm> &ScheduleCache::widenedPeriod(const PeriodKey &period, const struct tm &from,
                                                                   const struct tm &to)
{
    auto widened = m_widenedPeriods.find(period);
    if (widened == m_widenedPeriods.end()) {
        struct tm start = from;
        struct tm end = to;
        // start and end are copies, so the caller's from and to stay as passed.
        widenPeriodForNightShifts(&start, &end);
        widened = m_widenedPeriods.emplace(period, std::make_pair(start, end)).first;
    }
    return widened->second;
}

void ScheduleCache::preloadShiftAssignments(const struct tm &from, const struct tm &to)
{
    const PeriodKey period = periodKey(from, to);
    if (!m_preloadedDated.count(period)) {
        const std::pair<struct tm, struct tm> &widened = widenedPeriod(period, from, to);
        std::map<std::string, std::vector<EmployeeShift>> dated;
        selectEmployeeShiftsOfAllEmployees(widened.first, widened.second, &dated);
        for (auto &[employeeId, rows] : dated)
            m_datedAssignments.insert_or_assign(std::make_pair(employeeId, period), std::move(rows));
        // The period is marked only after all its rows are stored. From then on, datedAssignments
        // answers employees missing from the map with an empty list.
        m_preloadedDated.insert(period);
    }
}

void ScheduleCache::preloadAbsenceAssignments(const struct tm &from, const struct tm &to)
{
    const PeriodKey period = periodKey(from, to);
    if (!m_preloadedAbsences.count(period)) {
        std::map<std::string, std::vector<EmployeeException>> absences;
        selectEmployeeExceptionsOfAllInPeriod(from, to, &absences);
        for (auto &[employeeId, rows] : absences)
            m_absenceAssignments.insert_or_assign(std::make_pair(employeeId, period), std::move(rows));
        // Absences are marked the same way, and preloading a period already marked does nothing.
        m_preloadedAbsences.insert(period);
    }
}
