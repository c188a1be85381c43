#pragma once

#include <ctime>

#include <QStringList>

// The overtime settings as one working-hour report uses them, read once so
// that a change made meanwhile (by another thread) cannot split a report.
// Hours are hundredths of an hour.
class OvertimeRules
{
public:
    // OvertimeType, WeeklyOvertime and DailyOvertime, read under the
    // settings lock.
    static OvertimeRules fromSettings();

    bool countsDaily() const { return type == 1 || type == 3; }
    bool countsWeekly() const { return type == 2 || type == 3; }

    int type = 0;              // 0 none, 1 daily, 2 weekly, 3 both
    double weeklyLimit = 0;    // hundredths of an hour per week
    QStringList dailyLimits;   // hours per weekday, Monday first
};

// Adds to *total the work of day above that weekday's limit. A weekday with
// no entry in the list, or an entry that is no number, has the limit 0.
void addDailyOvertime(const OvertimeRules &rules, const tm &day, double dayWork, double *total);

// Adds to *total the work of a week above the weekly limit.
void addWeeklyOvertime(const OvertimeRules &rules, double weekWork, double *total);
