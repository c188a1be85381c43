#pragma once

#include <algorithm>
#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <QDate>
#include <QMutexLocker>

#include <soci/soci.h>

#include "core/eventpump.h"
#include "core/retexcept.h"
#include "core/rowsasread.h"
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

// The first day a row in local form covers: its FromDate moved on to the
// row's weekday.
template <typename Row>
qint64 firstCoveredDay(const Row &row)
{
    const QDate from = dateOf(row.FromDate);
    if (!from.isValid())
        return std::numeric_limits<qint64>::min();
    const bool weekday = row.DayOfWeek >= 1 && row.DayOfWeek <= 7;
    const int daysAhead = weekday ? (row.DayOfWeek - from.dayOfWeek() + 7) % 7 : 0;
    return from.toJulianDay() + daysAhead;
}

// appendLocal in date order: by the first day each row covers, then FromDate,
// then ToDate. The rows of one period differ only in their weekday, and the
// table gives them in the order of their stored weekdays, which move with
// the UTC offset (east of UTC, Monday is stored as Sunday, 7): a caller that
// walks the list would meet Tuesday before Monday.
template <typename Row, typename ToLocal>
void appendLocalInDateOrder(std::vector<Row> &rows, ToLocal toLocal, std::vector<Row> *out)
{
    struct Keyed
    {
        qint64 firstDay;
        time_t from;
        time_t to;
        Row *row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    EventPump pump;
    for (Row &row : rows) {
        toLocal(row);
        keyed.push_back({firstCoveredDay(row), localSeconds(row.FromDate), localSeconds(row.ToDate), &row});
        pump.processEvents();
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return std::tie(a.firstDay, a.from, a.to) < std::tie(b.firstDay, b.from, b.to);
    });
    for (const Keyed &entry : keyed)
        out->push_back(*entry.row);
}

// Rows of many employees, read ordered by employee, split into one list per
// employee, each in local form and date order as appendLocalInDateOrder
// gives the rows of one employee.
template <typename Row, typename ToLocal>
std::map<std::string, std::vector<Row>> splitLocalInDateOrder(std::vector<Row> &rows, ToLocal toLocal)
{
    std::map<std::string, std::vector<Row>> byEmployee;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first;
        while (end < rows.size() && rows[end].EmployeeID == rows[first].EmployeeID)
            ++end;
        std::vector<Row> own(std::make_move_iterator(rows.begin() + std::ptrdiff_t(first)),
                             std::make_move_iterator(rows.begin() + std::ptrdiff_t(end)));
        appendLocalInDateOrder(own, toLocal, &byEmployee[own.front().EmployeeID]);
        first = end;
    }
    return byEmployee;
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

// A stored (UTC) time as a key, compared field by field free of any zone.
inline auto storedTimeKey(const struct tm &t)
{
    return std::make_tuple(t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// The check of a write handed RowsAsRead, on sql in the caller's write
// transaction: the rows statement reads now for each employee (binding
// :EmployeeID, :FromDate and :ToDate) must be, all together, read.rows;
// else VKR_DB_ROW_CHANGED. Rows compare by keyOf of their stored form
// (toStored), as a multiset: the table keeps no order and no row ID.
template <typename Row, typename ToStored, typename KeyOf>
void requireRowsAsRead(soci::session &sql, const char *statement, const RowsAsRead<Row> &read,
                       ToStored toStored, KeyOf keyOf)
{
    using Key = decltype(keyOf(std::declval<const Row &>()));
    std::vector<Key> now;
    if (!read.employeeIds.empty()) {
        const struct tm fromUtc = toUtcTm(read.from);
        const struct tm toUtc = toUtcTm(read.to);
        std::string employeeId;
        Row row;
        soci::statement st = (sql.prepare << statement, soci::use(employeeId, "EmployeeID"),
                              soci::use(fromUtc, "FromDate"), soci::use(toUtc, "ToDate"),
                              soci::into(row));
        for (const std::string &id : read.employeeIds) {
            employeeId = id;
            st.execute();
            while (st.fetch())
                now.push_back(keyOf(row));
        }
    }
    std::vector<Key> shown;
    shown.reserve(read.rows.size());
    for (const Row &row : read.rows)
        shown.push_back(keyOf(toStored(row)));
    std::sort(now.begin(), now.end());
    std::sort(shown.begin(), shown.end());
    if (now != shown)
        throw RetExcept(VKR_DB_ROW_CHANGED);
}

// Runs st, a delete bound to stored, once per row in stored form. asShown:
// each row must meet a stored row (a row listed twice counts once), else
// VKR_DB_ROW_CHANGED.
template <typename Row, typename ToStored, typename KeyOf>
void deleteEachRow(soci::statement &st, Row &stored, const std::vector<Row> &rows, ToStored toStored,
                   KeyOf keyOf, bool asShown)
{
    using Key = decltype(keyOf(std::declval<const Row &>()));
    std::vector<Key> deleted;
    for (const Row &row : rows) {
        stored = toStored(row);
        const Key key = keyOf(stored);
        const bool repeated = std::find(deleted.begin(), deleted.end(), key) != deleted.end();
        st.execute(true);
        if (asShown && !repeated)
            requireRowAsShown(st);
        deleted.push_back(key);
    }
}

// Each employee's rows that statement reads (binding :EmployeeID,
// :FromDate and :ToDate) over from..to, under DatabaseMutex, in local form:
// what a write is handed as RowsAsRead.
template <typename Row, typename ToLocal>
RowsAsRead<Row> selectRowsAsRead(const char *statement, const std::vector<std::string> &employeeIds,
                                 const struct tm &from, const struct tm &to, ToLocal toLocal)
{
    RowsAsRead<Row> read;
    read.employeeIds = employeeIds;
    read.from = from;
    read.to = to;
    std::vector<Row> rows;
    withDbErrors(VKR_DB_FAILED, [&] {
        const struct tm fromUtc = toUtcTm(from);
        const struct tm toUtc = toUtcTm(to);
        soci::session sql(getConnectionPool());
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        std::string employeeId;
        Row row;
        soci::statement st = (sql.prepare << statement, soci::use(employeeId, "EmployeeID"),
                              soci::use(fromUtc, "FromDate"), soci::use(toUtc, "ToDate"), soci::into(row));
        for (const std::string &id : employeeIds) {
            employeeId = id;
            fetchRows(st, row, rows);
        }
    });
    appendLocal(rows, toLocal, &read.rows);
    return read;
}
