/*
 * Takes a snapshot of the overtime settings and adds the work above the daily or weekly limits to
 * a running total.
 */
#include "services/overtime.h"

#include <mutex>

#include "core/settings.h"
#include "core/timehelpers.h"

OvertimeRules OvertimeRules::fromSettings()
{
    std::lock_guard lock(settingsMutex());
    OvertimeRules rules;
    rules.type = overtimeType;
    rules.weeklyLimit = weeklyOvertime * 100.0;
    // Empty parts are kept, so each entry stays on its weekday.
    rules.dailyLimits = dailyOvertime.split(QStringLiteral(", "), Qt::KeepEmptyParts);
    return rules;
}

void addDailyOvertime(const OvertimeRules &rules, const tm &day, double dayWork, double *total)
{
    if (!rules.countsDaily() || !total)
        return;
    // Qt's dayOfWeek runs from 1 for Monday to 7 for Sunday, so index 0 matches the first, Monday,
    // entry of the list.
    const int index = tmToQDateTime(day).date().dayOfWeek() - 1;
    double limit = 0;
    if (index >= 0 && index < rules.dailyLimits.size())
        limit = rules.dailyLimits.at(index).toDouble() * 100;
    // For example, a limit of 8 hours becomes 800; a day worth 950 then adds 150 to the total.
    if (limit < dayWork)
        *total += dayWork - limit;
}

void addWeeklyOvertime(const OvertimeRules &rules, double weekWork, double *total)
{
    if (!rules.countsWeekly() || !total)
        return;
    if (rules.weeklyLimit < weekWork)
        *total += weekWork - rules.weeklyLimit;
}
