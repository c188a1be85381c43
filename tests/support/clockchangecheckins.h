#pragma once

#include <vector>

#include <QByteArray>
#include <QDateTime>

// Check-ins whose clock runs through a daylight-saving change: the zone, and
// the instants (UTC) of an IN and of the OUT taken after it.
struct ClockChangeCheckIn
{
    const char *name;
    QByteArray zone;
    QDateTime in;
    QDateTime out;
};

inline std::vector<ClockChangeCheckIn> clockChangeCheckIns()
{
    const auto utc = [](int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    return {
        // 02:29:40 summer time, then 02:44:39 winter time.
        {"Berlin, repeated hour", "Europe/Berlin", utc(10, 25, 0, 29, 40), utc(10, 25, 1, 44, 39)},
        // 02:28 summer time, then 02:13 winter time, 45 minutes later.
        {"Berlin, OUT reads earlier", "Europe/Berlin", utc(10, 25, 0, 28, 0), utc(10, 25, 1, 13, 0)},
        // 01:28 daylight time, then 01:13 standard time.
        {"New York, OUT reads earlier", "America/New_York", utc(11, 1, 5, 28, 0), utc(11, 1, 6, 13, 0)},
        {"New York, same reading twice", "America/New_York", utc(11, 1, 5, 29, 40), utc(11, 1, 6, 29, 40)},
        // 01:50 winter time, then 03:05 summer time.
        {"Berlin, over the spring gap", "Europe/Berlin", utc(3, 29, 0, 50, 0), utc(3, 29, 1, 5, 0)},
        {"New York, over the spring gap", "America/New_York", utc(3, 8, 6, 50, 0), utc(3, 8, 7, 5, 0)},
    };
}
