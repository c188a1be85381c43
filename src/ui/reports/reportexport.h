#pragma once

#include <ctime>
#include <functional>

#include <QString>
#include <QStringList>
#include <QTextStream>

// The report export file: UTF-8 with a byte order mark and LF line ends;
// the period line (all kinds but status and default shift), the title line,
// the kind's table and the "Printed on" line.

// A kind's CSV writer: the work list (empty on entry) and the open stream.
using ReportCsvWriter = std::function<void(QStringList *list, QTextStream &data)>;

// "EMPLOYEE STATUS REPORT," ... for the kind.
QString reportCsvTitle(int kind);
// "From MM/dd/yyyy To MM/dd/yyyy,".
QString reportCsvPeriod(const struct tm &from, const struct tm &to);
bool reportHasCsvPeriod(int kind);

// report + extension in the desktop folder, or the documents folder where
// there is no desktop.
QString proposedReportFile(const QString &extension);
// name, with extension appended unless it already ends in ".csv" or ".xls"
// or is a device, a pipe or a socket (which is written in place or refused
// under its own name, never put beside it as a new file).
QString withReportExtension(const QString &name, const QString &extension);

// Writes the whole file at path through writeReportBytes: a new file that
// replaces one of that name only once it is whole. False with a message
// naming the file and the reason in *error when it cannot be made or a
// write fails; an existing file is then as it was. A device is written in
// place; the names reportFileRefusal gives a reason for (a pipe, the
// company database, one of the program's own files, a read-only file) are
// refused before the report is made.
bool writeReportFile(const QString &path, int kind, const struct tm &from, const struct tm &to,
                     const ReportCsvWriter &writer, QString *error);
