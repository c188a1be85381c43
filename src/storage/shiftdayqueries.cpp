/*
 * Reads shift assignments for the reports and turns each dated assignment into one row per
 * scheduled day. Each public select checks its pointers, converts the local period to UTC for the
 * query, and reads all matching rows on a pooled session that is closed before any further work.
 * It then makes each row local and either expands it (every matching weekday, or only the first)
 * or, for default weekly rows, appends it as it is. Results are gathered in a local vector and
 * appended to out only at the end. The department and employee variants each share one reading
 * path and differ only in the expansion function passed in.
 */
#include "storage/shiftdayqueries.h"

#include <optional>

#include <QDate>

#include <soci/soci.h>

#include "core/eventpump.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/dberrors.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"

namespace {

// Dated rows of every active employee that overlap the period; :from and :to are bound in UTC, the
// form the table holds, and the order by EmployeeID, then FromDate is the order the results keep.
const char *const datedOfAll =
    "select es.* from EmployeeShift es, Employees emp where es.EmployeeID = emp.EmployeeID "
    "AND es.FromDate <= :to AND es.ToDate >= :from AND  emp.IsActive = 1 AND es.Enabled = 1 "
    "order by es.EmployeeID, es.FromDate";

// The next two dated queries differ from datedOfAll only in which employees take part: one
// department bound as :deptID, or those with DeptID 0.
const char *const datedOfDepartment =
    "select es.* from EmployeeShift es, Employees emp where es.EmployeeID = emp.EmployeeID "
    "AND emp.[DeptID] = :deptID AND es.FromDate <= :to AND es.ToDate >= :from AND es.Enabled = 1 "
    "AND emp.[IsActive] = 1 order by es.EmployeeID, es.FromDate";

const char *const datedWithoutDepartment =
    "select es.* from EmployeeShift es, Employees emp where es.EmployeeID = emp.EmployeeID "
    "AND emp.[DeptID] = 0 AND es.FromDate <= :to AND es.ToDate >= :from AND emp.[IsActive] = 1 "
    "AND es.Enabled = 1 order by es.EmployeeID, es.FromDate";

const char *const datedOfEmployee =
    "select es.* from EmployeeShift es, Employees emp where es.EmployeeID = emp.EmployeeID "
    "AND es.EmployeeID = :EmployeeID AND es.FromDate <= :to AND es.ToDate >= :from "
    "AND emp.IsActive = 1 AND es.Enabled = 1 order by es.FromDate";

// Default weekly rows carry no period to clip, so no from or to is bound in these queries; only
// Enabled 0 with IsDefault 1 selects them.
const char *const defaultsOfEmployee =
    "select es.* from EmployeeShift es, Employees emp where es.EmployeeID = emp.EmployeeID "
    "AND es.EmployeeID = :EmployeeID AND IsDefault = 1 AND  emp.IsActive = 1 AND es.Enabled = 0 "
    "order by es.DayOfWeek";

const char *const defaultsOfAll =
    "select es.* from EmployeeShift es, Employees emp where es.EmployeeID = emp.EmployeeID "
    "AND IsDefault = 1 AND  emp.IsActive = 1 AND es.Enabled = 0 order by es.EmployeeID, es.DayOfWeek";

const char *const defaultsOfDepartment =
    "select es.* from EmployeeShift es, Employees emp where es.EmployeeID = emp.EmployeeID "
    "AND emp.[DeptID] = :deptID AND IsDefault = 1 AND  emp.IsActive = 1 AND es.Enabled = 0 "
    "order by es.EmployeeID, es.DayOfWeek";

const char *const defaultsWithoutDepartment =
    "select es.* from EmployeeShift es, Employees emp where es.EmployeeID = emp.EmployeeID "
    "AND emp.[DeptID] = 0 AND IsDefault = 1 AND  emp.IsActive = 1 AND es.Enabled = 0 "
    "order by es.EmployeeID, es.DayOfWeek";

// A null out, from or to refuses the call with VKR_INVALID_PARAMETER before any session is opened.
void requireArguments(const void *out, const tm *from, const tm *to)
{
    if (!out || !from || !to)
        throw RetExcept(VKR_INVALID_PARAMETER);
}

// Each scheduled day of a row: the days on its weekday within the period
// and the row's dates.
struct DaySpan
{
    tm first;
    tm last;
    QDate firstDate;
    QDate lastDate;
    int offset; // days from first to the first day on the row's weekday
};

// Clips the row's dates to the period by calendar date alone, so a first or last day taken from
// from or to also takes that bound's time of day. A DayOfWeek outside 1..7, or dateOf giving an
// invalid QDate, gives no span and so no days. offset uses QDate's Monday 1 to Sunday 7: a
// Wednesday row (3) whose span starts on a Friday (5) gets (3 - 5 + 7) % 7 = 5, the Wednesday five
// days on.
std::optional<DaySpan> daySpanOf(const EmployeeShift &row, const tm &from, const tm &to)
{
    if (row.DayOfWeek < 1 || row.DayOfWeek > 7)
        return std::nullopt;
    DaySpan span{row.FromDate, row.ToDate, {}, {}, 0};
    if (dateOf(span.first) < dateOf(from))
        span.first = from;
    if (dateOf(to) < dateOf(span.last))
        span.last = to;
    span.firstDate = dateOf(span.first);
    span.lastDate = dateOf(span.last);
    if (!span.firstDate.isValid() || !span.lastDate.isValid())
        return std::nullopt;
    span.offset = (row.DayOfWeek - span.firstDate.dayOfWeek() + 7) % 7;
    return span;
}

// Each day row keeps every other field of the assignment; only FromDate moves, k days after
// span.first through addDaysToTm, and ToDate becomes the clipped last day.
EmployeeShift dayOfSpan(const EmployeeShift &row, const DaySpan &span, int k)
{
    EmployeeShift day = row;
    day.FromDate = addDaysToTm(span.first, k);
    day.ToDate = span.last;
    return day;
}

// The first of the days expandShiftDays gives for row.
void appendFirstShiftDay(const EmployeeShift &row, const tm &from, const tm &to, std::vector<EmployeeShift> *out)
{
    const std::optional<DaySpan> span = daySpanOf(row, from, to);
    // firstDate plus offset can lie past lastDate: a Wednesday row whose span runs Friday to
    // Sunday has offset 5 and gets no row.
    if (span && span->firstDate.addDays(span->offset) <= span->lastDate)
        out->push_back(dayOfSpan(row, *span, span->offset));
}

using DayExpansion = void (*)(const EmployeeShift &, const tm &, const tm &, std::vector<EmployeeShift> *);

// The rows are read first and the session given back; then each is made
// local and expanded, with GUI events processed between rows.
void appendDays(std::vector<EmployeeShift> &read, const tm &from, const tm &to, DayExpansion expand,
                std::vector<EmployeeShift> *out)
{
    std::vector<EmployeeShift> days;
    EventPump pump;
    for (EmployeeShift &row : read) {
        // Rows arrive in UTC with the UTC weekday, while from, to and the weekday rule are local,
        // so each row is made local before it is expanded.
        employeeShiftToLocal(&row);
        expand(row, from, to, &days);
        pump.processEvents();
    }
    // out is touched only here, after every row went through, so a throw during conversion or
    // expansion leaves it as it was.
    out->insert(out->end(), std::make_move_iterator(days.begin()), std::make_move_iterator(days.end()));
}

void appendLocal(std::vector<EmployeeShift> &read, std::vector<EmployeeShift> *out)
{
    for (EmployeeShift &row : read)
        employeeShiftToLocal(&row);
    out->insert(out->end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

} // namespace

// A null out or a row without a span gives nothing. Example: a span from a Monday to the Sunday 13
// days later, with DayOfWeek 3, has offset 2; k takes 2 and 9, the two Wednesdays, and stops at
// 16, past the last day.
void expandShiftDays(const EmployeeShift &row, const tm &from, const tm &to,
                     std::vector<EmployeeShift> *out)
{
    if (!out)
        return;
    const std::optional<DaySpan> span = daySpanOf(row, from, to);
    if (!span)
        return;
    // Only the days on the row's weekday count: step a week at a time from
    // the first of them.
    for (int k = span->offset; span->firstDate.addDays(k) <= span->lastDate; k += 7)
        out->push_back(dayOfSpan(row, *span, k));
}

namespace {

void appendShiftDaysOfDepartment(const int &deptId, const tm *from, const tm *to, DayExpansion expand,
                                 std::vector<EmployeeShift> *out)
{
    requireArguments(out, from, to);
    // The query compares against the UTC columns, while the local from and to stay for the
    // expansion.
    const std::tm fromUtc = toUtcTm(*from);
    const std::tm toUtc = toUtcTm(*to);
    withDbErrors(VKR_DB_FAILED, [&] {
        std::vector<EmployeeShift> read;
        {
            // The session lives only in this block, so it goes back to the pool before the per-row
            // conversion, expansion and event processing.
            soci::session sql(getConnectionPool());
            if (deptId < 0) {
                soci::rowset<EmployeeShift> rows =
                    (sql.prepare << datedOfAll, soci::use(fromUtc, "from"), soci::use(toUtc, "to"));
                takeRows(rows, read);
            } else if (deptId == 0) {
                soci::rowset<EmployeeShift> rows = (sql.prepare << datedWithoutDepartment,
                                                    soci::use(fromUtc, "from"), soci::use(toUtc, "to"));
                takeRows(rows, read);
            } else {
                soci::rowset<EmployeeShift> rows =
                    (sql.prepare << datedOfDepartment, soci::use(deptId, "deptID"),
                     soci::use(fromUtc, "from"), soci::use(toUtc, "to"));
                takeRows(rows, read);
            }
        }
        appendDays(read, *from, *to, expand, out);
    });
}

void appendShiftDaysOfEmployee(const std::string &employeeId, const tm *from, const tm *to, DayExpansion expand,
                               std::vector<EmployeeShift> *out)
{
    requireArguments(out, from, to);
    const std::tm fromUtc = toUtcTm(*from);
    const std::tm toUtc = toUtcTm(*to);
    withDbErrors(VKR_DB_FAILED, [&] {
        std::vector<EmployeeShift> read;
        {
            soci::session sql(getConnectionPool());
            soci::rowset<EmployeeShift> rows =
                (sql.prepare << datedOfEmployee, soci::use(employeeId, "EmployeeID"),
                 soci::use(fromUtc, "from"), soci::use(toUtc, "to"));
            takeRows(rows, read);
        }
        appendDays(read, *from, *to, expand, out);
    });
}

} // namespace

void selectShiftDaysOfDepartment(const int &deptId, const tm *from, const tm *to,
                                 std::vector<EmployeeShift> *out)
{
    appendShiftDaysOfDepartment(deptId, from, to, expandShiftDays, out);
}

void selectShiftDaysOfEmployee(const std::string &employeeId, const tm *from, const tm *to,
                               std::vector<EmployeeShift> *out)
{
    appendShiftDaysOfEmployee(employeeId, from, to, expandShiftDays, out);
}

void selectFirstShiftDaysOfDepartment(const int &deptId, const tm *from, const tm *to,
                                      std::vector<EmployeeShift> *out)
{
    // The First variants pass appendFirstShiftDay and so get at most one row per assignment; the
    // others pass expandShiftDays.
    appendShiftDaysOfDepartment(deptId, from, to, appendFirstShiftDay, out);
}

void selectFirstShiftDaysOfEmployee(const std::string &employeeId, const tm *from, const tm *to,
                                    std::vector<EmployeeShift> *out)
{
    appendShiftDaysOfEmployee(employeeId, from, to, appendFirstShiftDay, out);
}

void selectDefaultShiftsOfEmployee(const std::string &employeeId, std::vector<EmployeeShift> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        std::vector<EmployeeShift> read;
        {
            soci::session sql(getConnectionPool());
            soci::rowset<EmployeeShift> rows =
                (sql.prepare << defaultsOfEmployee, soci::use(employeeId, "EmployeeID"));
            takeRows(rows, read);
        }
        // Default rows are not expanded, having no period; they are only made local and appended.
        appendLocal(read, out);
    });
}

void selectDefaultShiftsOfDepartment(const int &deptId, std::vector<EmployeeShift> *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
    withDbErrors(VKR_DB_FAILED, [&] {
        std::vector<EmployeeShift> read;
        {
            soci::session sql(getConnectionPool());
            if (deptId < 0) {
                soci::rowset<EmployeeShift> rows = (sql.prepare << defaultsOfAll);
                takeRows(rows, read);
            } else if (deptId == 0) {
                soci::rowset<EmployeeShift> rows = (sql.prepare << defaultsWithoutDepartment);
                takeRows(rows, read);
            } else {
                soci::rowset<EmployeeShift> rows =
                    (sql.prepare << defaultsOfDepartment, soci::use(deptId, "deptID"));
                takeRows(rows, read);
            }
        }
        appendLocal(read, out);
    });
}
