/*
 * Helpers shared by the Employees storage functions. lastEventTypeQuery builds the SQL for the
 * latest event type and is used as a subquery or on its own. UtcDates switches a record's dates to
 * UTC for the lifetime of one statement and switches them back afterwards. The other helpers
 * convert read dates to local time and write template and photo bytes through soci blobs.
 */
#include "storage/employeerows.h"

#include <soci/soci.h>

#include "core/avatardata.h"
#include "core/employee.h"
#include "core/iristemplate.h"
#include "core/timehelpers.h"

std::string lastEventTypeQuery(const std::string &employeeId)
{
    // employeeId is pasted into the SQL text, so it must be a bind name or a column expression,
    // never a value. datetime('Now') is SQLite's current UTC time, so events dated in the future
    // are not counted.
    return "select ev.EventType from Events ev where ev.EmployeeID = " + employeeId
        + " and ev.EventTime <= datetime('Now') order by ev.EventTime desc, ev.ID desc limit 1";
}

// The members copy the original dates before the constructor body overwrites them, so the
// destructor can restore them.
UtcDates::UtcDates(Employee &employee)
    : m_employee(employee)
    , m_birthday(employee.Birthday)
    , m_startedDay(employee.StartedDay)
{
    employee.Birthday = toUtcTm(m_birthday);
    employee.StartedDay = toUtcTm(m_startedDay);
}

UtcDates::~UtcDates()
{
    m_employee.Birthday = m_birthday;
    m_employee.StartedDay = m_startedDay;
}

void toLocalDates(Employee &employee)
{
    employee.Birthday = toLocalTm(employee.Birthday);
    employee.StartedDay = toLocalTm(employee.StartedDay);
}

void writeBytes(soci::blob &blob, const void *bytes, int length)
{
    // A null pointer or a length of 0 or less leaves the blob untouched.
    if (bytes && length > 0)
        blob.write(0, static_cast<const char *>(bytes), static_cast<std::size_t>(length));
}

void replaceTemplatesOn(soci::session &sql, const std::string &employeeId,
                        const std::vector<IrisTemplate> &templates)
{
    for (const IrisTemplate &irisTemplate : templates) {
        // Each template gets its own blob bound to this session.
        soci::blob data(sql);
        writeBytes(data, irisTemplate.data.data, irisTemplate.data.length);
        sql << "insert or replace into Templates(EmployeeID, Data, EyeSide) values(:EmployeeID, :Data, :EyeSide)",
            soci::use(employeeId, "EmployeeID"), soci::use(data, "Data"),
            soci::use(irisTemplate.EyeSide, "EyeSide");
    }
}

void replaceAvatarOn(soci::session &sql, const std::string &employeeId, const AvatarData &avatar)
{
    soci::blob data(sql);
    writeBytes(data, avatar.getData(), avatar.getLength());
    sql << "insert or replace into Avatars(EmployeeID, Data) values(:EmployeeID, :Data)",
        soci::use(employeeId, "EmployeeID"), soci::use(data, "Data");
}
