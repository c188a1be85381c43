#pragma once

#include <ctime>
#include <functional>

#include <QDateTime>

// The periods of the events page's "View events from" choice, in the
// order of its items. Weeks run from Monday to Sunday.
enum EventPeriodKind {
    ThisWeekPeriod = 0,
    LastWeekPeriod = 1,
    ThisMonthPeriod = 2,
    LastMonthPeriod = 3,
    ThisYearPeriod = 4,
    AllEventsPeriod = 5,
};

// Local bounds of a period: the first day at 00:00:00, the last at 23:59:59.
struct EventPeriod {
    struct tm start {};
    struct tm end {};
};

// The period of kind around now (local). An unknown kind gives all events.
EventPeriod eventPeriod(int kind, const QDateTime &now);

// The local time the events page takes as now for its periods. Tests set
// their own clock; an empty function restores the system clock.
QDateTime eventPageNow();
void setEventPageClock(std::function<QDateTime()> clock);
