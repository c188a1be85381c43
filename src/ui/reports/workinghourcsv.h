#pragma once

#include <vector>

#include <QStringList>
#include <QTextStream>

class WorkingHourReport;

// The CSV table of the working-hour report (kind 2): the header line, then
// per report its department line (when it keeps a department name), the
// employee line, the two worked-hours items, one line per absence kind and
// the legend lines (4 with overtime on, else 2). Names pass the CSV cell
// encoder. list is the caller's work list.
void writeWorkingHourCsv(QStringList *list, QTextStream &data, const std::vector<WorkingHourReport> &reports,
                         bool overtimeOn);
