#pragma once

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include <QDate>
#include <QStringList>

#include "core/attendanceevent.h"
#include "core/settings.h"
#include "services/matchedevent.h"
#include "tmfields.h"

// Small builders shared by the report and matching tests.

// A time of day as the editors store it: on some day long ago.
inline struct tm timeOfDay(int hour, int minute = 0, int second = 0)
{
    return makeTm(2020, 1, 15, hour, minute, second);
}

// A time on the given day.
inline struct tm on(const QDate &d, int hour, int minute = 0, int second = 0)
{
    return makeTm(d.year(), d.month(), d.day(), hour, minute, second);
}

// The employee IDs of report rows, in their order.
template <class Report>
QStringList employeeIds(const std::vector<Report> &reports)
{
    QStringList ids;
    for (const Report &report : reports)
        ids << QString::fromStdString(report.EmployeeID);
    return ids;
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
        std::lock_guard lock(settingsMutex());
        m_previous = usingShift;
        usingShift = on;
    }
    ~ScopedUsingShift()
    {
        std::lock_guard lock(settingsMutex());
        usingShift = m_previous;
    }
    ScopedUsingShift(const ScopedUsingShift &) = delete;
    ScopedUsingShift &operator=(const ScopedUsingShift &) = delete;

private:
    bool m_previous = false;
};
