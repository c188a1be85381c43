#pragma once

#include <ctime>
#include <string>

#include <QMutexLocker>

#include "core/attendanceevent.h"
#include "core/settings.h"
#include "services/matchedevent.h"

// Small builders shared by the report and matching tests.

inline struct tm makeTm(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

// A time of day as the editors store it: on some day long ago.
inline struct tm timeOfDay(int hour, int minute = 0, int second = 0)
{
    return makeTm(2020, 1, 15, hour, minute, second);
}

// "yyyy-MM-dd hh:mm:ss", for comparing times in failure messages.
inline QString tmText(const struct tm &t)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                             t.tm_hour, t.tm_min, t.tm_sec);
}

inline AttendanceEvent makeEvent(int id, const struct tm &time, int type, const std::string &employeeId = "E1")
{
    AttendanceEvent event;
    event.ID = id;
    event.EventTime = time;
    event.EventType = type;
    event.EmployeeID = employeeId;
    event.Hash = "hash-" + std::to_string(id) + "-" + employeeId;
    event.EmployeeName = "Name " + employeeId;
    event.DeptName = "Dept";
    return event;
}

// A matched event with its rounded time equal to its own.
inline MatchedEvent makeMatched(int id, const struct tm &time, int type, int shiftId = 0)
{
    MatchedEvent matched;
    matched.setEvent(makeEvent(id, time, type));
    matched.RoundedTime = time;
    matched.ShiftID = shiftId;
    if (shiftId > 0)
        matched.ShiftName = "Shift " + std::to_string(shiftId);
    return matched;
}

// Sets UsingShift for the life of the object.
class ScopedUsingShift
{
public:
    explicit ScopedUsingShift(bool on)
    {
        QMutexLocker lock(&settingsMutex());
        m_previous = usingShift;
        usingShift = on;
    }
    ~ScopedUsingShift()
    {
        QMutexLocker lock(&settingsMutex());
        usingShift = m_previous;
    }
    ScopedUsingShift(const ScopedUsingShift &) = delete;
    ScopedUsingShift &operator=(const ScopedUsingShift &) = delete;

private:
    bool m_previous = false;
};
