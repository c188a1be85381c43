#pragma once

#include <ctime>
#include <functional>
#include <string>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <soci/soci.h>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"

// Small helpers shared by the schedule storage tests: local times, employees
// for the assignment rows to point at, and plain statements to look at what
// was stored. Test-written SQL only.

inline struct tm localTm(int year, int month, int day, int hour = 0, int minute = 0,
                         int second = 0)
{
    return qDateTimeToTm(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

inline QDate dateOf(const struct tm &t)
{
    return tmToQDateTime(t).date();
}

inline QTime timeOf(const struct tm &t)
{
    return QTime(t.tm_hour, t.tm_min, t.tm_sec);
}

inline void execSql(const std::string &statement)
{
    soci::session sql(getConnectionPool());
    sql << statement;
}

inline int intOf(const std::string &query)
{
    soci::session sql(getConnectionPool());
    int value = 0;
    sql << query, soci::into(value);
    return value;
}

inline std::string textOf(const std::string &query)
{
    soci::session sql(getConnectionPool());
    std::string value;
    soci::indicator indicator = soci::i_ok;
    sql << query, soci::into(value, indicator);
    if (!sql.got_data())
        return "<none>";
    return indicator == soci::i_ok ? value : "<null>";
}

inline void addEmployee(const std::string &employeeId)
{
    soci::session sql(getConnectionPool());
    sql << "insert into Employees(EmployeeID, FirstName, LastName, IsActive) "
           "values(:id, 'First', 'Last', 1)",
        soci::use(employeeId, "id");
}

// The code a call fails with, VKR_OK when it does not fail.
inline unsigned codeOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const RetExcept &e) {
        return e.getCode();
    }
    return VKR_OK;
}
