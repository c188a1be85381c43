#pragma once

#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QTest>

// Check-ins whose clock runs through a daylight-saving change: the zone, the
// instants (UTC) of an IN and of the OUT taken after it, and the hours the
// pair worked in whole hundredths, as the reports count them.
struct ClockChangeCheckIn
{
    const char *name;
    QByteArray zone;
    QDateTime in;
    QDateTime out;
    int workedHundredths;
};

// The clocks go back at 03:00 in Berlin on 2026-10-25 and at 02:00 in New
// York on 2026-11-01; they go forward at 02:00 on 2026-03-29 and 2026-03-08.
inline std::vector<ClockChangeCheckIn> clockChangeCheckIns()
{
    const auto utc = [](int month, int day, int hour, int minute, int second = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    return {
        // 02:29:40 summer time, then 02:44:39 winter time.
        {"Berlin, repeated hour", "Europe/Berlin", utc(10, 25, 0, 29, 40), utc(10, 25, 1, 44, 39), 125},
        // 02:28 summer time, then 02:13 winter time, 45 minutes later.
        {"Berlin, OUT reads earlier", "Europe/Berlin", utc(10, 25, 0, 28), utc(10, 25, 1, 13), 75},
        // 02:10 summer time, then 02:20 winter time.
        {"Berlin, OUT in the second pass", "Europe/Berlin", utc(10, 25, 0, 10), utc(10, 25, 1, 20), 117},
        // 00:30, then 02:40 winter time.
        {"Berlin, from midnight into the second pass", "Europe/Berlin", utc(10, 24, 22, 30), utc(10, 25, 1, 40),
         317},
        // 02:05 and 02:35, both winter time.
        {"Berlin, both in the second pass", "Europe/Berlin", utc(10, 25, 1, 5), utc(10, 25, 1, 35), 50},
        // 02:10, then 03:20, a week before the change.
        {"Berlin, a week earlier", "Europe/Berlin", utc(10, 18, 0, 10), utc(10, 18, 1, 20), 117},
        // 01:28 daylight time, then 01:13 standard time.
        {"New York, OUT reads earlier", "America/New_York", utc(11, 1, 5, 28), utc(11, 1, 6, 13), 75},
        {"New York, same reading twice", "America/New_York", utc(11, 1, 5, 29, 40), utc(11, 1, 6, 29, 40), 100},
        // 01:10 daylight time, then 01:20 standard time.
        {"New York, OUT in the second pass", "America/New_York", utc(11, 1, 5, 10), utc(11, 1, 6, 20), 117},
        // 00:30, then 01:40 standard time.
        {"New York, from midnight into the second pass", "America/New_York", utc(11, 1, 4, 30),
         utc(11, 1, 6, 40), 217},
        // 01:05 and 01:35, both standard time.
        {"New York, both in the second pass", "America/New_York", utc(11, 1, 6, 5), utc(11, 1, 6, 35), 50},
        // 01:10, then 02:20, a week before the change.
        {"New York, a week earlier", "America/New_York", utc(10, 25, 5, 10), utc(10, 25, 6, 20), 117},
        // 01:50 winter time, then 03:05 summer time.
        {"Berlin, over the spring gap", "Europe/Berlin", utc(3, 29, 0, 50), utc(3, 29, 1, 5), 25},
        {"New York, over the spring gap", "America/New_York", utc(3, 8, 6, 50), utc(3, 8, 7, 5), 25},
    };
}

// The rows above as a test's data: zone, in, out and worked.
inline void addClockChangeCheckInRows()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<int>("worked");
    for (const ClockChangeCheckIn &row : clockChangeCheckIns())
        QTest::newRow(row.name) << row.zone << row.in << row.out << row.workedHundredths;
}
