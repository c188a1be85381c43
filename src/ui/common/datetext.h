#pragma once

#include <optional>

#include <QDate>
#include <QString>

// Reads one date as people write it at a desk, in the order of month, day
// and year that format (a date edit's display format, "MM/dd/yyyy") shows:
// the month and the day with one or two digits, the year with four, and
// between them the separator the format shows, a slash, a hyphen or a dot
// ("6/1/2024", "06-01-2024"); or all the digits as the format shows them
// ("06012024"). The locale's names of months are not read. Nothing else may
// be in the text; a text that names no date gives nothing.
std::optional<QDate> readDateText(const QString &text, const QString &format);
