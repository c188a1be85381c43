/*
 * Turns the chosen period kind and a local now into start and end bounds as struct tm, each built
 * by daySpan from whole days. eventPageNow reads a clock kept in a function-local static that
 * setEventPageClock replaces. While that clock is empty it falls back to the system time.
 */
#include "ui/events/eventperiod.h"

#include <utility>

#include <QDate>
#include <QTime>

#include "core/timehelpers.h"

namespace {

std::function<QDateTime()> &pageClock()
{
    // A function-local static, built on first use and shared by eventPageNow and
    // setEventPageClock.
    static std::function<QDateTime()> clock;
    return clock;
}

EventPeriod daySpan(const QDate &first, const QDate &last)
{
    EventPeriod period;
    period.start = qDateTimeToTm(QDateTime(first, QTime(0, 0, 0)));
    period.end = qDateTimeToTm(QDateTime(last, QTime(23, 59, 59)));
    return period;
}

} // namespace

EventPeriod eventPeriod(int kind, const QDateTime &now)
{
    const QDate today = now.date();
    const int weekday = today.dayOfWeek(); // 1 Monday ... 7 Sunday
    switch (kind) {
    case ThisWeekPeriod: {
        // Wednesday (weekday 3) steps back 2 days to this week's Monday.
        const QDate monday = today.addDays(-(weekday - 1));
        return daySpan(monday, monday.addDays(6));
    }
    case LastWeekPeriod: {
        // weekday + 6 steps back to the Monday one week earlier. For example, Wednesday steps back
        // 9 days.
        const QDate monday = today.addDays(-(weekday + 6));
        return daySpan(monday, monday.addDays(6));
    }
    case ThisMonthPeriod: {
        const QDate first = today.addDays(-(today.day() - 1));
        // One month on, less a day, is the month's last day. For example, 1 Feb 2024 becomes 1 Mar
        // and then 29 Feb.
        return daySpan(first, first.addMonths(1).addDays(-1));
    }
    case LastMonthPeriod: {
        const QDate monthBefore = today.addMonths(-1);
        // Subtracting today's day number lands on the previous month's last day. For example, 15
        // March minus 15 days gives the last day of February.
        return daySpan(QDate(monthBefore.year(), monthBefore.month(), 1), today.addDays(-today.day()));
    }
    case ThisYearPeriod:
        return daySpan(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    // AllEventsPeriod and any unknown kind both end here with the same fixed bounds.
    default:
        return daySpan(QDate(1900, 1, 1), QDate(2038, 1, 18));
    }
}

QDateTime eventPageNow()
{
    const std::function<QDateTime()> &clock = pageClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setEventPageClock(std::function<QDateTime()> clock)
{
    pageClock() = std::move(clock);
}
