#pragma once

#include <string>
#include <vector>

#include <QMutexLocker>

#include <soci/soci.h>

#include "core/eventpump.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "storage/dberrors.h"
#include "storage/statementrows.h"
#include "storage/typeconversions.h"
#include "storage/weekdaymoves.h"

// Steps shared by the two kinds of assignment rows (EmployeeShift and
// EmployeeException): both hold EmployeeID, FromDate, ToDate and DayOfWeek,
// stored in UTC with the weekday of the UTC FromDate. toLocal turns a row
// read from the table into local form in place.

// Converts rows read under the lease (and lock) to local form and appends
// them; runs after both are given back, so pending events may be processed.
template <typename Row, typename ToLocal>
void appendLocal(std::vector<Row> &rows, ToLocal toLocal, std::vector<Row> *out)
{
    EventPump pump;
    for (Row &row : rows) {
        toLocal(row);
        out->push_back(row);
        pump.processEvents();
    }
}

// The employee's row that statement picks (binding :EmployeeID), read under
// DatabaseMutex, in local form. out is left as it is when there is none.
template <typename Row, typename ToLocal>
void selectLatestRow(const char *statement, const std::string &employeeId, ToLocal toLocal,
                     Row *out)
{
    Row latest;
    bool found = false;
    withDbErrors(VKR_DB_FAILED, [&] {
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        sql << statement, soci::use(employeeId, "EmployeeID"), soci::into(latest);
        found = sql.got_data();
    });
    if (!found)
        return;
    toLocal(latest);
    *out = latest;
}

// Appends, in local form, the rows that statement picks for a key on local
// weekday dayOfWeek; stored is the key in stored form. A row's stored weekday
// is its local one moved by the UTC offset at its own FromDate, which may
// differ from the key's across a daylight-saving change: statement takes the
// local weekday and both neighbours (:Before, :DayOfWeek, :After, besides
// :EmployeeID, :FromDate and :ToDate), then the rows whose local weekday is
// dayOfWeek are kept.
template <typename Row, typename ToLocal>
void selectRowsOnWeekday(const char *statement, const Row &stored, int dayOfWeek, ToLocal toLocal,
                         std::vector<Row> *out)
{
    const int before = movedWeekday(dayOfWeek, -1);
    const int after = movedWeekday(dayOfWeek, 1);
    const int weekday = movedWeekday(dayOfWeek, 0);
    std::vector<Row> rows;
    {
        soci::session sql(getConnectionPool());
        Row row;
        soci::statement st =
            (sql.prepare << statement, soci::use(stored.EmployeeID, "EmployeeID"),
             soci::use(before, "Before"), soci::use(weekday, "DayOfWeek"),
             soci::use(after, "After"), soci::use(stored.ToDate, "ToDate"),
             soci::use(stored.FromDate, "FromDate"), soci::into(row));
        fetchRows(st, row, rows);
    }
    EventPump pump;
    for (Row &row : rows) {
        toLocal(row);
        if (row.DayOfWeek == dayOfWeek)
            out->push_back(row);
        pump.processEvents();
    }
}

// A request absorbs every stored row of its own kind that it overlaps:
// stretch it over the stored row's days so that replacing the row loses
// none of them.
template <typename Row>
void stretchOver(Row &request, const Row &stored)
{
    if (dateDiffDays(request.FromDate, stored.FromDate) > 0)
        request.FromDate = stored.FromDate;
    if (dateDiffDays(request.ToDate, stored.ToDate) < 0)
        request.ToDate = stored.ToDate;
}
