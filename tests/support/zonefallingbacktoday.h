#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>

// A POSIX TZ value whose clocks go back an hour at 03:00 local time today, by
// the real clock (so 02:00 to 03:00 is read twice today), and forward at
// 02:00 half a year later. Code that reads today's date past the wall-clock
// seam meets the change day on it whatever day the test runs. Standard time
// is UTC and daylight time UTC+1, so the local date is the UTC date all day
// long on the change day.
inline QByteArray zoneFallingBackToday()
{
    // "Mm.w.d": the w-th weekday d (0 = Sunday) of month m; a fifth one is
    // the last, which a day after the 28th is.
    const auto rule = [](const QDate &day) {
        return "M" + QByteArray::number(day.month()) + "." + QByteArray::number((day.day() - 1) / 7 + 1) + "."
            + QByteArray::number(day.dayOfWeek() % 7);
    };
    const QDate today = QDateTime::currentDateTimeUtc().date();
    return "XST0XDT," + rule(today.addDays(182)) + "/2," + rule(today) + "/3";
}
