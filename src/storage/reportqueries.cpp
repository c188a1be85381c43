/*
 * Runs the report queries over the pooled database: employee statuses, a department's or an
 * employee's events in a period, absence names, and employees with no events. Period bounds arrive
 * in local time and are turned to UTC with toUtcTm before binding. Times read back are turned to
 * local time with toLocalTm. Each query first reads all its rows into a local vector with takeRows
 * inside withDbErrors, so a database failure leaves out unchanged. Rows are converted and appended
 * only after the session is released. A negative department ID always means every active employee.
 */
#include "storage/reportqueries.h"

#include <string>

#include <soci/soci.h>

#include "core/eventpump.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/dberrors.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"

namespace {

// Each active employee with its latest event up to now (the current UTC
// time), or with NULL event columns when there is none. The latest event is
// looked up per employee along the (EmployeeID, EventTime) index rather than
// by grouping the whole history.
const std::string statusesOfActive =
    "SELECT em.EmployeeID AS EmployeeID, em.FirstName AS FirstName, em.LastName AS LastName, "
    "em.DeptID AS DeptID, ev.EventType AS EventType, ev.EventTime AS EventTime, "
    "ev.IsEdited AS IsEdited, dept.DeptName AS DeptName, em.IsActive AS IsActive "
    "FROM Employees em LEFT JOIN Events ev ON ev.ID = (SELECT latest.ID FROM Events latest "
    "WHERE latest.EmployeeID = em.EmployeeID AND latest.EventTime <= datetime('Now') "
    "ORDER BY latest.EventTime DESC, latest.ID DESC LIMIT 1) "
    "LEFT JOIN Departments dept ON em.DeptID = dept.ID WHERE em.IsActive = 1 ";
// statusesOfActive ends in a space with its where clause open, so either this order or the
// department filter can follow it directly.
const std::string statusOrder = "ORDER BY dept.DeptName, em.EmployeeID";

const std::string statusesOfAll = statusesOfActive + statusOrder;
// The same restricted by the employee's DeptID (0: no department).
const std::string statusesOfDepartment = statusesOfActive + "AND em.DeptID = :deptID " + statusOrder;

// The department statements walk the employees in ID order and each one's
// events along the (EmployeeID, EventTime) index, so the rows come in
// report order without sorting the whole period.
const std::string eventsOfActive =
    "select ev.* from Employees emp cross join Events ev on ev.EmployeeID = emp.EmployeeID "
    "where emp.IsActive = 1 AND ";
// Both bounds are inclusive. ev.ID breaks ties between events at the same time, so the order is
// stable.
const std::string eventsInPeriodInOrder =
    "ev.EventTime >= :from AND ev.EventTime <= :to order by emp.EmployeeID, ev.EventTime, ev.ID";

const std::string eventsOfAll = eventsOfActive + eventsInPeriodInOrder;
// Events are matched by the department name stored in each event row, not by the employee's
// current DeptID. An ID with no department row makes the subquery NULL, and then no event matches.
const std::string eventsOfDepartment =
    eventsOfActive + "ev.DeptName = (Select DeptName from Departments where ID = :deptID) AND "
    + eventsInPeriodInOrder;
// Department 0 selects the events whose stored DeptName is the literal 'Other'.
const std::string eventsWithoutDepartment =
    eventsOfActive + "ev.DeptName = 'Other' AND " + eventsInPeriodInOrder;

// An inactive employee gives no rows even when events of theirs fall in the period.
const char *const eventsOfEmployee =
    "select ev.* from Events ev, Employees emp where ev.EmployeeID = emp.EmployeeID "
    "AND ev.EmployeeID = :EmployeeID AND ev.EventTime >= :from AND ev.EventTime <= :to "
    "AND emp.IsActive = 1 order by ev.EventTime, ev.ID";

// With no order by, SQLite decides which of several assignment rows supplies the names.
const char *const absenceNames =
    "select ex.DepartmentName, ex.EmployeeName from EmployeeException ex "
    "where ex.EmployeeID = :EmployeeID limit 1";

// Each employee is looked up along the (EmployeeID, EventTime) index rather
// than the period's events gathered first. The second test keeps what the
// "not in" of a list holding a NULL gives: no employee at all.
const std::string activeEmployees = "select * from Employees emp where IsActive = 1 AND ";
// The bounds are inclusive here too, matching the event queries, so an event exactly at from or to
// counts.
const std::string lackingEventsInPeriod =
    "not exists (select 1 from Events ev where ev.EmployeeID = emp.EmployeeID "
    "AND ev.EventTime >= :From AND ev.EventTime <= :To) "
    "AND not exists (select 1 from Events ev where ev.EmployeeID is null "
    "AND ev.EventTime >= :From AND ev.EventTime <= :To)";

const std::string employeesLackingEventsOfAll = activeEmployees + lackingEventsInPeriod;
// DeptID 0 here matches employees whose DeptID is 0. The event query, by contrast, maps 0 to
// 'Other'.
const std::string employeesLackingEventsOfDepartment =
    activeEmployees + "DeptID = :DeptID AND " + lackingEventsInPeriod;

void requirePeriod(const tm *from, const tm *to)
{
    if (!from || !to)
        throw RetExcept(VKR_INVALID_PARAMETER);
}

// Rows are read into a list of their own and appended once all are read and
// made local, so a failure leaves out as it was.
void appendEventsAsLocal(std::vector<AttendanceEvent> &read, std::vector<AttendanceEvent> *out)
{
    // Reserving first avoids reallocations while appending. Each event is converted in the read
    // list and then moved into out.
    out->reserve(out->size() + read.size());
    for (AttendanceEvent &event : read) {
        event.EventTime = toLocalTm(event.EventTime);
        out->push_back(std::move(event));
    }
}

} // namespace

void selectEmployeeStatuses(const int &deptId, std::vector<EmployeeStatus> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    std::vector<EmployeeStatus> read;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // Any negative deptId, for example -1, lists every active employee. Zero and above go
        // through the DeptID filter.
        if (deptId < 0) {
            soci::rowset<EmployeeStatus> rows = (sql.prepare << statusesOfAll);
            takeRows(rows, read);
        } else {
            soci::rowset<EmployeeStatus> rows =
                (sql.prepare << statusesOfDepartment, soci::use(deptId, "deptID"));
            takeRows(rows, read);
        }
    });
    // The loop runs outside withDbErrors, after the session has gone back to the pool.
    // pump.processEvents is called once per appended row.
    EventPump pump;
    out->reserve(out->size() + read.size());
    for (EmployeeStatus &status : read) {
        status.EventTime = toLocalTm(status.EventTime);
        out->push_back(std::move(status));
        pump.processEvents();
    }
}

void selectEventsOfDepartmentInPeriod(int deptId, const tm *from, const tm *to,
                                      std::vector<AttendanceEvent> *out)
{
    requirePeriod(from, to);
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    // Stored event times are UTC, as the datetime('Now') comparison in statusesOfActive also
    // assumes. The local bounds are converted once, before the session is leased.
    const std::tm fromUtc = toUtcTm(*from);
    const std::tm toUtc = toUtcTm(*to);
    std::vector<AttendanceEvent> read;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        if (deptId < 0) {
            soci::rowset<AttendanceEvent> rows =
                (sql.prepare << eventsOfAll, soci::use(fromUtc, "from"), soci::use(toUtc, "to"));
            takeRows(rows, read);
        } else if (deptId == 0) {
            soci::rowset<AttendanceEvent> rows = (sql.prepare << eventsWithoutDepartment,
                                                  soci::use(fromUtc, "from"), soci::use(toUtc, "to"));
            takeRows(rows, read);
        } else {
            soci::rowset<AttendanceEvent> rows =
                (sql.prepare << eventsOfDepartment, soci::use(deptId, "deptID"),
                 soci::use(fromUtc, "from"), soci::use(toUtc, "to"));
            takeRows(rows, read);
        }
    });
    appendEventsAsLocal(read, out);
}

void selectEventsOfEmployeeInPeriod(const std::string &employeeId, const tm *from, const tm *to,
                                    std::vector<AttendanceEvent> *out)
{
    requirePeriod(from, to);
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    const std::tm fromUtc = toUtcTm(*from);
    const std::tm toUtc = toUtcTm(*to);
    std::vector<AttendanceEvent> read;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        soci::rowset<AttendanceEvent> rows =
            (sql.prepare << eventsOfEmployee, soci::use(employeeId, "EmployeeID"),
             soci::use(fromUtc, "from"), soci::use(toUtc, "to"));
        takeRows(rows, read);
    });
    appendEventsAsLocal(read, out);
}

void selectAbsenceNamesOfEmployee(const std::string &employeeId, ReportHeader *out)
{
    // An empty employeeId is refused outright rather than looked up.
    if (!out || employeeId.empty())
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        std::string deptName;
        std::string employeeName;
        soci::indicator deptInd = soci::i_null;
        soci::indicator nameInd = soci::i_null;
        soci::session sql(getConnectionPool());
        sql << absenceNames, soci::use(employeeId, "EmployeeID"), soci::into(deptName, deptInd),
            soci::into(employeeName, nameInd);
        // No assignment row leaves out untouched. A NULL column is written as an empty text,
        // replacing whatever out held.
        if (!sql.got_data())
            return;
        out->DeptName = deptInd == soci::i_ok ? deptName : std::string();
        out->EmployeeName = nameInd == soci::i_ok ? employeeName : std::string();
    });
}

void selectEmployeesLackingEvents(int deptId, std::vector<Employee> *out, const tm *from,
                                  const tm *to)
{
    requirePeriod(from, to);
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    const std::tm fromUtc = toUtcTm(*from);
    const std::tm toUtc = toUtcTm(*to);
    std::vector<Employee> read;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        // Any negative deptId checks every active employee. Otherwise deptId is matched against
        // Employees.DeptID as given.
        if (deptId < 0) {
            soci::rowset<Employee> rows = (sql.prepare << employeesLackingEventsOfAll,
                                           soci::use(fromUtc, "From"), soci::use(toUtc, "To"));
            takeRows(rows, read);
        } else {
            soci::rowset<Employee> rows =
                (sql.prepare << employeesLackingEventsOfDepartment, soci::use(deptId, "DeptID"),
                 soci::use(fromUtc, "From"), soci::use(toUtc, "To"));
            takeRows(rows, read);
        }
    });
    EventPump pump;
    out->reserve(out->size() + read.size());
    for (Employee &e : read) {
        // Both dates go through toLocalTm like the event times before the employee is appended.
        e.Birthday = toLocalTm(e.Birthday);
        e.StartedDay = toLocalTm(e.StartedDay);
        out->push_back(std::move(e));
        pump.processEvents();
    }
}
