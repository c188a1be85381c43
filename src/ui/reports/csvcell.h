#pragma once

#include <QString>

// Every CSV writer of the reports passes the cells it takes from stored
// data (IDs, names, department, shift and absence-kind names) through these,
// so that no name can split a row or run as a spreadsheet formula. Text the
// program makes (numbers, dates, fixed labels) is written as it is.

// Double-quoted, inner quotes doubled, when the text holds a comma, a double
// quote, CR or LF; otherwise unchanged.
QString csvQuotedCell(const QString &text);

// A leading apostrophe for text starting with = + - @ TAB or CR, then
// quoted as above.
QString csvStoredCell(const QString &text);
QString csvStoredCell(const std::string &utf8);
