#pragma once

#include <optional>

#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>

// Reads one time of day as people write it at a desk: the hour with one or
// two digits, then the minutes and optionally the seconds, each with two
// digits and a colon (or the locale's own time separator) between them, or
// the digits alone ("0830", "223000"), or the hour alone on the full hour
// ("8", "12", "5 PM"). A day-half word (AM/PM in English or in
// any of the given locales, in either case) may stand before or after the
// time, with or without a blank; it takes hours 1 to 12 ("12:00 AM" is
// midnight, "00:30 AM" half past midnight). Without one the hour is read on
// the 24-hour clock, 0 to 23. Nothing else may be in the text; a text that
// names no time gives nothing.
std::optional<QTime> readTimeText(const QString &text, const QList<QLocale> &locales);
