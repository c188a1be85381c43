#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "core/employeeshift.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/shiftmanager.h"
#include "syntheticcompany.h"

// A new shift with these hours, as stored (read back).
inline Shift storedShift(const char *name, QTime start, QTime end, QTime min, QTime max)
{
    const auto at = [](QTime time) { return qDateTimeToTm(QDateTime(QDate(2024, 7, 1), time)); };
    Shift shift;
    shift.Name = name;
    shift.Start = at(start);
    shift.End = at(end);
    shift.Min = at(min);
    shift.Max = at(max);
    shift.MinOfBreak = at(QTime(4, 0));
    ShiftManager::addShift(&shift);
    ShiftManager::getShift(shift.ID, &shift);
    return shift;
}

// A dated, enabled row of shift for one employee and weekday over
// first..last (00:00:00 to 23:59:59).
inline EmployeeShift datedShiftRow(const Shift &shift, const std::string &employeeId, QDate first, QDate last,
                                   int weekday)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = shift.ID;
    row.ShiftName = shift.Name;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    row.FromDate = qDateTimeToTm(QDateTime(first, QTime(0, 0)));
    row.ToDate = qDateTimeToTm(QDateTime(last, QTime(23, 59, 59)));
    row.DayOfWeek = weekday;
    row.Enabled = 1;
    row.IsDefault = 0;
    return row;
}

// A fresh database at file, made current, with a made-up company of
// employees in 10 departments: every run stores the same rows. Ends the
// program when the file cannot be made.
inline SyntheticCompany freshScheduleCompany(const QString &file, int employees)
{
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 10;
    options.firstDay = QDate(2024, 7, 1);
    options.lastDay = QDate(2024, 7, 2);
    return fillSyntheticCompany(options);
}
