#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QList>

#include "core/timehelpers.h"

// The row logic of the assignment calendars, shared by shift rows
// (EmployeeShift) and absence rows (EmployeeException): marked days become
// rows, the rows are merged with the stored rows of the month, and the parts
// of stored rows outside the month are kept. Every row made here runs from
// 00:00:00 of its first day to 23:59:59 of its last day: other times would
// move the stored weekday under a non-UTC zone.

struct DayRun
{
    int first = 0;
    int last = 0;
};

// Runs of consecutive day numbers of ascending days.
QList<DayRun> dayRuns(const QList<int> &days);

// The first and last day of a month.
QDate firstOfMonth(int year, int month);
QDate lastOfMonth(int year, int month);

struct tm dayStartTm(QDate day);
struct tm dayEndTm(QDate day);

// A run shorter than a week gives one row per day on that day's weekday; a
// longer one gives seven rows, weekdays 1 to 7, over the whole run.
inline constexpr int weeklyRunDays = 7;

template <typename Row>
Row rowOverDays(const Row &rowTemplate, QDate first, QDate last, int weekday)
{
    Row row = rowTemplate;
    row.FromDate = dayStartTm(first);
    row.ToDate = dayEndTm(last);
    row.DayOfWeek = weekday;
    return row;
}

// The rows of the marked days of a month, each a copy of rowTemplate.
template <typename Row>
std::vector<Row> monthRunRows(const Row &rowTemplate, int year, int month, const QList<int> &days)
{
    std::vector<Row> rows;
    for (const DayRun &run : dayRuns(days)) {
        const QDate first(year, month, run.first), last(year, month, run.last);
        if (run.last - run.first + 1 < weeklyRunDays) {
            for (QDate day = first; day <= last; day = day.addDays(1))
                rows.push_back(rowOverDays(rowTemplate, day, day, day.dayOfWeek()));
        } else {
            for (int weekday = 1; weekday <= 7; ++weekday)
                rows.push_back(rowOverDays(rowTemplate, first, last, weekday));
        }
    }
    return rows;
}

// Whether the row applies to day: its calendar dates hold day and its
// weekday is day's.
template <typename Row>
bool rowCoversDayOnWeekday(const Row &row, QDate day)
{
    return row.DayOfWeek == day.dayOfWeek() && dateOf(row.FromDate) <= day && day <= dateOf(row.ToDate);
}

// The days of the month that some row applies to, ascending.
template <typename Row>
QList<int> daysCoveredInMonth(const std::vector<Row> &rows, int year, int month)
{
    QList<int> days;
    const QDate last = lastOfMonth(year, month);
    for (QDate day = firstOfMonth(year, month); day <= last; day = day.addDays(1)) {
        if (std::any_of(rows.begin(), rows.end(),
                        [&](const Row &row) { return rowCoversDayOnWeekday(row, day); }))
            days.append(day.day());
    }
    return days;
}

// The parts of rows outside first..last: before it, up to the day before
// first; after it, from the day after last.
template <typename Row>
std::vector<Row> partsOutsidePeriod(const std::vector<Row> &rows, QDate first, QDate last)
{
    std::vector<Row> parts;
    for (const Row &row : rows) {
        const QDate rowFirst = dateOf(row.FromDate);
        const QDate rowLast = dateOf(row.ToDate);
        if (rowFirst < first)
            parts.push_back(rowOverDays(row, rowFirst, std::min(rowLast, first.addDays(-1)), row.DayOfWeek));
        if (rowLast > last)
            parts.push_back(rowOverDays(row, std::max(rowFirst, last.addDays(1)), rowLast, row.DayOfWeek));
    }
    return parts;
}

// The stored rows of a month against its gray days (days the user could
// neither mark nor unmark): a row that applies to gray days only is kept as
// stored; the others are replaced, and each gray day one of them applies to
// comes back as a one-day copy of it. A gray day so keeps exactly what was
// stored on it.
template <typename Row>
struct GrayDaysSplit
{
    std::vector<Row> replaced;
    std::vector<Row> kept;
    std::vector<Row> grayPieces;
};

template <typename Row>
GrayDaysSplit<Row> splitByGrayDays(const std::vector<Row> &stored, int year, int month, const QList<int> &grayDays)
{
    GrayDaysSplit<Row> split;
    for (const Row &row : stored) {
        const QList<int> covered = daysCoveredInMonth(std::vector<Row>{row}, year, month);
        QList<int> gray;
        for (const int day : covered) {
            if (grayDays.contains(day))
                gray.append(day);
        }
        if (!gray.isEmpty() && gray.size() == covered.size()) {
            split.kept.push_back(row);
            continue;
        }
        split.replaced.push_back(row);
        for (const int day : gray) {
            const QDate date(year, month, day);
            split.grayPieces.push_back(rowOverDays(row, date, date, row.DayOfWeek));
        }
    }
    return split;
}

// Merges the new rows of a month with the stored rows that overlapped it
// and returns the parts of stored rows to keep outside the month. A stored
// row reaching over the month's first (last) day extends the first new row
// of its weekday that holds that day back (on) to the stored row's own
// start (end), unless another stored row took it further already: stored
// rows may overlap (an older file, another program), and every day any of
// them held stays. Without such a new row, its part before (after) the
// month is kept as a piece. With no new rows every outside part is kept.
template <typename Row>
std::vector<Row> mergeWithStoredRows(std::vector<Row> &newRows, const std::vector<Row> &stored, int year,
                                     int month)
{
    const QDate monthFirst = firstOfMonth(year, month);
    const QDate monthLast = lastOfMonth(year, month);
    if (newRows.empty())
        return partsOutsidePeriod(stored, monthFirst, monthLast);

    std::vector<Row> pieces;
    auto newRowOn = [&](QDate day, int weekday) -> Row * {
        for (Row &row : newRows) {
            if (row.DayOfWeek == weekday && dateOf(row.FromDate) <= day && day <= dateOf(row.ToDate))
                return &row;
        }
        return nullptr;
    };
    for (const Row &row : stored) {
        const QDate rowFirst = dateOf(row.FromDate);
        const QDate rowLast = dateOf(row.ToDate);
        if (rowFirst <= monthFirst && monthFirst <= rowLast) {
            if (Row *reaching = newRowOn(monthFirst, row.DayOfWeek))
                reaching->FromDate = dayStartTm(std::min(rowFirst, dateOf(reaching->FromDate)));
            else if (rowFirst < monthFirst)
                pieces.push_back(rowOverDays(row, rowFirst, monthFirst.addDays(-1), row.DayOfWeek));
        }
        if (rowFirst <= monthLast && monthLast <= rowLast) {
            if (Row *reaching = newRowOn(monthLast, row.DayOfWeek))
                reaching->ToDate = dayEndTm(std::max(rowLast, dateOf(reaching->ToDate)));
            else if (rowLast > monthLast)
                pieces.push_back(rowOverDays(row, monthLast.addDays(1), rowLast, row.DayOfWeek));
        }
    }
    return pieces;
}
