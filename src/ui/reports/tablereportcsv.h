#pragma once

#include <vector>

#include <QStringList>
#include <QTextStream>

class AbsenceReport;
class DefaultShiftReport;
class IncorrectEventReport;
class ScheduleReport;
class ShiftWorkingHourReport;

// The CSV tables of the per-employee table reports, each written by the
// employee block writer (employeeblockcsv.h). Dates and times are in the
// report locale; names pass the CSV cell encoder. list is the caller's work
// list.

// Kind 3: weekday, date, shift, absence kind, shift start and end.
void writeScheduleCsv(QStringList *list, QTextStream &data, const std::vector<ScheduleReport> &reports);

// Kind 4: the fixed weekday name, shift, shift start and end.
void writeDefaultShiftCsv(QStringList *list, QTextStream &data, const std::vector<DefaultShiftReport> &reports);

// Kind 5: weekday, plain date, shift and absence kind; each block ends with
// its count of missing days.
void writeAbsenceCsv(QStringList *list, QTextStream &data, const std::vector<AbsenceReport> &reports);

// Kinds 6 and 7: weekday, date, the shift's start (late comers) or end
// (early outs), the event's time and the shift; each block ends with its
// count of events.
void writeIncorrectEventCsv(QStringList *list, QTextStream &data, const std::vector<IncorrectEventReport> &reports,
                            bool earlyOut);

// Kind 8: per shift, in name order, the paid hours.
void writeShiftWorkingHourCsv(QStringList *list, QTextStream &data,
                              const std::vector<ShiftWorkingHourReport> &reports);
