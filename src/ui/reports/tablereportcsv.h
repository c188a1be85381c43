#pragma once

#include <vector>

#include <QStringList>
#include <QTextStream>

class ScheduleReport;

// The CSV tables of the per-employee table reports, each written by the
// employee block writer (employeeblockcsv.h). Dates and times are in the
// report locale; names pass the CSV cell encoder. list is the caller's work
// list.

// Kind 3: weekday, date, shift, absence kind, shift start and end.
void writeScheduleCsv(QStringList *list, QTextStream &data, const std::vector<ScheduleReport> &reports);
