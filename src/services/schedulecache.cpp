#include "services/schedulecache.h"

#include "core/timehelpers.h"
#include "storage/eventstorage.h"
#include "storage/exceptionstorage.h"
#include "storage/roundingrulestorage.h"
#include "storage/shiftstorage.h"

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
    const std::pair<std::string, std::string> key(employeeId, formatTm(time, "%Y-%m-%d %H:%M:%S"));
    auto found = m_firstEvents.find(key);
    if (found == m_firstEvents.end()) {
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployee(employeeId, &events, 0, 1, &time, nullptr);
        found = m_firstEvents.emplace(key, events).first;
    }
    if (found->second.empty())
        return false;
    *out = found->second.front();
    return true;
}
