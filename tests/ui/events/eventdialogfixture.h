#pragma once

#include <string>
#include <vector>

#include <QDateTime>
#include <QDateTimeEdit>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeEdit>

#include "core/attendanceevent.h"
#include "core/clockguard.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/settings.h"
#include "core/timehelpers.h"

#include "widgetlookup.h"
#include "rawsql.h"
#include "services/datainterfaces.h"
#include "storage/departmentstorage.h"
#include "storage/employeestorage.h"
#include "storage/eventstorage.h"

// What the event dialog tests share: one employee in a real database, events
// stored without rules at times counted back from now (the tests never touch
// the clock), and the dialogs' inputs set as a user would.

inline const std::string employeeId = "E1";

// A local time days before today (negative: after), at time.
inline QDateTime daysAgo(int days, const QTime &time)
{
    return QDateTime(QDate::currentDate().addDays(-days), time);
}

// Employee E1, "Ada Lind", working since started (400 days ago unless
// given), in the department deptId (0: none).
inline void storeEmployee(const QDate &started = QDate::currentDate().addDays(-400), int deptId = 0)
{
    Employee employee;
    employee.EmployeeID = employeeId;
    employee.FirstName = "Ada";
    employee.LastName = "Lind";
    employee.Birthday = qDateTimeToTm(QDateTime(QDate(1950, 3, 1), QTime(0, 0)));
    employee.StartedDay = qDateTimeToTm(QDateTime(started, QTime(0, 0)));
    employee.DeptID = deptId;
    insertEmployee(employee);
}

// The ID of the new department.
inline int storeDepartment(const std::string &name)
{
    Department department;
    department.DeptName = name;
    insertDepartment(department);
    Department stored;
    selectDepartmentByName(name, stored);
    return stored.ID;
}

// An event of E1 at the local time's fields, stored as it is, without the
// event rules.
inline AttendanceEvent storeEventAtTm(int type, const struct tm &time)
{
    AttendanceEvent event;
    event.EventTime = time;
    event.EventType = type;
    event.EmployeeID = employeeId;
    event.EmployeeName = "Ada Lind";
    event.DeptName = "Other";
    insertEventWithLock(&event);
    return event;
}

inline AttendanceEvent storeEvent(int type, const QDateTime &time)
{
    return storeEventAtTm(type, qDateTimeToTm(time));
}

// Stored at the instant, with the daylight-saving flag it was stamped with,
// as a check-in stores it.
inline AttendanceEvent storeEventAtInstant(int type, const QDateTime &instant)
{
    return storeEventAtTm(type, toLocalTm(qDateTimeToTm(instant.toUTC())));
}

// Stores E1's events written as "IN 3 08:00, OUT 3 17:00:05" (days before
// today) or "OUT 1969-06-02 17:00" (a date), in the order given.
inline std::vector<AttendanceEvent> storeEvents(const QString &text)
{
    std::vector<AttendanceEvent> stored;
    for (const QString &item : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList tokens = item.split(' ', Qt::SkipEmptyParts);
        const int type = tokens.at(0) == "IN" ? VKR_EVENT_IN : VKR_EVENT_OUT;
        const QString &day = tokens.at(1);
        const QDate date = day.contains('-') ? QDate::fromString(day, Qt::ISODate)
                                             : QDate::currentDate().addDays(-day.toInt());
        const QString &clock = tokens.at(2);
        const QTime time = QTime::fromString(clock, clock.size() > 5 ? "hh:mm:ss" : "hh:mm");
        stored.push_back(storeEvent(type, QDateTime(date, time)));
    }
    return stored;
}

// E1's events as the events page reads them, in time order.
inline std::vector<AttendanceEvent> storedEvents()
{
    std::vector<AttendanceEvent> events;
    eventDB->getEvents(employeeId, &events, 0, -1, nullptr, nullptr);
    return events;
}

inline int eventCount()
{
    return intOf("select count(*) from Events");
}

// Sets a date and a time input to when. The date passes a far day first, so
// the last change always fires and the check then sees every final value.
inline void setRow(QDateTimeEdit *date, QTimeEdit *time, const QDateTime &when)
{
    date->setDate(QDate(2001, 1, 1));
    time->setTime(when.time());
    date->setDate(when.date());
}

inline QDateTime rowTime(const QDateTimeEdit *date, const QTimeEdit *time)
{
    return QDateTime(date->date(), time->time());
}

// Sets or clears the clock-change flag through the settings globals.
inline void flagClockChange(bool flagged)
{
    QMutexLocker lock(&settingsMutex());
    allowSystemClockChange = false;
    resultApp = flagged ? 5000 : 0;
    hashSave = clockOffsetDigest(resultApp);
}

inline void setLanguage(const QString &name)
{
    QMutexLocker lock(&settingsMutex());
    language = name;
}

