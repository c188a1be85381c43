#pragma once

#include <string>

#include <QString>
#include <QStringList>
#include <QTextStream>

// The lines the per-employee CSV tables (kinds 1 to 8) share. Every line is
// built as the one item of the caller's work list and written as the list
// joined with ";" and a line feed.

void writeCsvLine(QStringList *list, QTextStream &data, const QString &line);

// "\n Department: " and the name ("Others" for "Other"), as one cell, and
// ","; the line feed in front leaves an empty line before it.
QString csvDepartmentLine(const std::string &departmentName);
// "\n Employee: " name " (" ID ")" as one cell, and ",".
QString csvEmployeeLine(const std::string &name, const std::string &employeeId);
