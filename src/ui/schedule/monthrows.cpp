/*
 * Helpers for month rows: dayRuns groups ascending day numbers into runs of consecutive days (3,
 * 4, 5, 9 gives 3 to 5 and 9 to 9), and the tm helpers give a day's first and last second.
 */
#include "ui/schedule/monthrows.h"

QList<DayRun> dayRuns(const QList<int> &days)
{
    QList<DayRun> runs;
    for (const int day : days) {
        if (!runs.isEmpty() && runs.last().last + 1 == day)
            runs.last().last = day;
        else
            runs.append({day, day});
    }
    return runs;
}

QDate firstOfMonth(int year, int month)
{
    return QDate(year, month, 1);
}

QDate lastOfMonth(int year, int month)
{
    return QDate(year, month, daysInMonth(month, year));
}

struct tm dayStartTm(QDate day)
{
    return qDateTimeToTm(QDateTime(day, QTime(0, 0)));
}

struct tm dayEndTm(QDate day)
{
    return qDateTimeToTm(QDateTime(day, QTime(23, 59, 59)));
}
