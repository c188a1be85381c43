#include "core/timehelpers.h"

#include <cstdlib>
#include <string>

#include <QDate>
#include <QTime>

#include "core/wallclock.h"

namespace {

QTime tmTime(const struct tm &t)
{
    return QTime(t.tm_hour, t.tm_min, t.tm_sec, 0);
}

// The fields as a date-time of the given spec, invalid when they do not form
// a valid date and time (QDateTime would otherwise read a bad time as 00:00).
QDateTime tmFields(const struct tm &t, Qt::TimeSpec spec)
{
    const QDate date = dateOf(t);
    const QTime time = tmTime(t);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, spec);
}

} // namespace

QDate dateOf(const struct tm &t)
{
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

namespace {

// A reading in the hour repeated when daylight saving ends names two
// instants; a known tm_isdst (0 or 1) says which one is meant. chosen is the
// instant taken for reading, whose fields are normalised and whose tm_isdst
// is chosen's own flag. Gives the other pass when the flag asks for it and the
// reading really has one; any other time keeps chosen, so a stale flag never
// moves a time outside the repeated hour.
time_t passOfFlag(const struct tm &reading, int flag, time_t chosen)
{
    if (flag < 0 || (flag > 0) == (reading.tm_isdst > 0))
        return chosen;
    struct tm other = reading;
    other.tm_isdst = flag > 0 ? 1 : 0;
    const time_t seconds = std::mktime(&other);
    struct tm back {};
    if (!localtime_r(&seconds, &back))
        return chosen;
    const bool sameReading = back.tm_isdst == (flag > 0 ? 1 : 0) && back.tm_year == reading.tm_year
        && back.tm_mon == reading.tm_mon && back.tm_mday == reading.tm_mday && back.tm_hour == reading.tm_hour
        && back.tm_min == reading.tm_min && back.tm_sec == reading.tm_sec;
    return sameReading ? seconds : chosen;
}

// mktime decides daylight saving itself; t's own flag only picks the pass of
// a repeated reading.
time_t libraryLocalSeconds(struct tm t)
{
    const int flag = t.tm_isdst;
    t.tm_isdst = -1;
    const time_t seconds = std::mktime(&t);
    if (seconds == time_t(-1))
        return seconds;
    return passOfFlag(t, flag, seconds);
}

// A local date-time's fields with the daylight-saving flag of its instant,
// so that a reading in the repeated hour converts back to the same instant.
struct tm localTmOf(const QDateTime &local)
{
    struct tm t = qDateTimeToTm(local);
    if (local.isValid())
        t.tm_isdst = local.isDaylightTime() ? 1 : 0;
    return t;
}

// mktime looks the zone up again on every call, and the reports compare
// times by the hundred thousand. Within a day whose UTC offset does not
// change, a time is its midnight plus its hours, minutes and seconds; the
// midnights are kept per day, for the zone they were worked out in. Days
// with a change and unnormalised fields go to mktime.
class LocalMidnights
{
public:
    bool secondsOf(const struct tm &t, time_t *out)
    {
        if (t.tm_hour < 0 || t.tm_hour > 23 || t.tm_min < 0 || t.tm_min > 59 || t.tm_sec < 0 || t.tm_sec > 59
            || t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31)
            return false;
        followZone();
        const long long key = (long long)(t.tm_year) * 512 + t.tm_mon * 32 + t.tm_mday;
        Entry &entry = m_entries[std::size_t(key) % entryCount];
        if (!entry.filled || entry.key != key) {
            struct tm day {};
            day.tm_isdst = -1;
            day.tm_year = t.tm_year;
            day.tm_mon = t.tm_mon;
            day.tm_mday = t.tm_mday;
            const time_t midnight = libraryLocalSeconds(day);
            day.tm_mday += 1;
            const time_t next = libraryLocalSeconds(day);
            entry = {key, midnight, midnight != time_t(-1) && next - midnight == 86400, true};
        }
        if (!entry.steady)
            return false;
        *out = entry.midnight + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
        return true;
    }

private:
    static constexpr std::size_t entryCount = 1024;
    struct Entry
    {
        long long key = 0;
        time_t midnight = 0;
        bool steady = false;
        bool filled = false;
    };

    // A new TZ setting empties the table.
    void followZone()
    {
        const char *zone = std::getenv("TZ");
        const bool same = zone ? (m_hasZone && m_zone == zone) : !m_hasZone;
        if (same)
            return;
        m_hasZone = zone != nullptr;
        m_zone = zone ? zone : "";
        for (Entry &entry : m_entries)
            entry.filled = false;
    }

    Entry m_entries[entryCount];
    std::string m_zone;
    bool m_hasZone = false;
};

} // namespace

// The C library decides daylight saving for each time itself; the
// operand's flag only picks the pass of a repeated reading.
time_t localSeconds(struct tm t)
{
    thread_local LocalMidnights midnights;
    time_t seconds = 0;
    if (midnights.secondsOf(t, &seconds))
        return seconds;
    return libraryLocalSeconds(t);
}

QDateTime tmToQDateTime(const struct tm &t)
{
    const QDateTime dt = tmFields(t, Qt::LocalTime);
    if (dt.isNull())
        return dt;
    if (!dt.isValid()) {
        // Skipped by a daylight-saving change: the reading moves forward by
        // the gap, as mktime moves it. The flag plays no part here.
        struct tm skipped = t;
        skipped.tm_isdst = -1;
        const time_t seconds = libraryLocalSeconds(skipped);
        return seconds == time_t(-1) ? QDateTime() : QDateTime::fromSecsSinceEpoch(seconds);
    }
    if (t.tm_isdst < 0 || (t.tm_isdst > 0) == dt.isDaylightTime())
        return dt;
    struct tm reading = qDateTimeToTm(dt);
    reading.tm_isdst = dt.isDaylightTime() ? 1 : 0;
    const time_t chosen = time_t(dt.toSecsSinceEpoch());
    const time_t meant = passOfFlag(reading, t.tm_isdst, chosen);
    return meant == chosen ? dt : QDateTime::fromSecsSinceEpoch(meant);
}

struct tm qDateTimeToTm(const QDateTime &dt)
{
    struct tm t {};
    t.tm_isdst = -1;
    const QDate date = dt.date();
    const QTime time = dt.time();
    if (!date.isValid() || !time.isValid())
        return t;
    t.tm_sec = time.second();
    t.tm_min = time.minute();
    t.tm_hour = time.hour();
    t.tm_mday = date.day();
    t.tm_mon = date.month() - 1;
    t.tm_year = date.year() - 1900;
    t.tm_wday = date.dayOfWeek() - 1;
    t.tm_yday = date.dayOfYear() - 1;
    return t;
}

struct tm toLocalTm(const struct tm &utc)
{
    const QDateTime dt = tmFields(utc, Qt::UTC);
    return localTmOf(dt.isValid() ? dt.toLocalTime() : QDateTime());
}

struct tm toUtcTm(const struct tm &local)
{
    const QDateTime dt = tmToQDateTime(local);
    return qDateTimeToTm(dt.isValid() ? dt.toUTC() : QDateTime());
}

void dayBoundsUtc(const struct tm &date, struct tm &from, struct tm &to)
{
    struct tm day = date;
    // Midnight's own pass, not the one date's time of day was in.
    day.tm_isdst = -1;
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    from = toUtcTm(day);
    day.tm_hour = 23;
    day.tm_min = 59;
    day.tm_sec = 59;
    to = toUtcTm(day);
}

struct tm currentLocalTm()
{
    const time_t now = wallClockSecs();
    struct tm t {};
    localtime_r(&now, &t);
    return t;
}

int tmDiffSecs(struct tm a, struct tm b)
{
    return int(std::difftime(localSeconds(a), localSeconds(b)));
}

// Today is the wall clock's local date.
int timeOfDayDiffSecs(struct tm a, struct tm b)
{
    const QDate today = QDateTime::fromSecsSinceEpoch(wallClockSecs()).date();
    for (struct tm *t : {&a, &b}) {
        t->tm_mday = today.day();
        t->tm_mon = today.month() - 1;
        t->tm_year = today.year() - 1900;
        t->tm_wday = today.dayOfWeek() - 1;
        // The flag belonged to the old date. A reading that today repeats is
        // read in today's daylight-saving pass for both operands alike, so
        // equal readings differ by 0 whatever pass each was saved in (a flag
        // of -1 would leave the pass to the C library's last guess).
        t->tm_isdst = 1;
    }
    return tmDiffSecs(a, b);
}

int dateDiffDays(struct tm a, struct tm b)
{
    const int days = int(std::difftime(localSeconds(a), localSeconds(b)) / 86400.0);
    if (days != 0)
        return days;
    if (a.tm_mday < b.tm_mday)
        return -1;
    return a.tm_mday > b.tm_mday ? 1 : 0;
}

struct tm addDaysToTm(struct tm t, int days)
{
    const QDateTime dt = tmToQDateTime(t);
    return qDateTimeToTm(dt.isValid() ? dt.addDays(days) : QDateTime());
}

struct tm addSecsToTm(struct tm t, int secs)
{
    const QDateTime dt = tmToQDateTime(t);
    return localTmOf(dt.isValid() ? dt.addSecs(secs) : QDateTime());
}

int daysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    default:
        break;
    }
    if (year % 4 != 0)
        return 28;
    if (year % 100 != 0)
        return 29;
    return year % 400 == 0 ? 29 : 28;
}

bool isDateBetween(struct tm from, struct tm to, struct tm date)
{
    const QDate d = dateOf(date);
    return d >= dateOf(from) && d <= dateOf(to);
}

bool isInTimeWindow(const struct tm &start, const struct tm &end, const struct tm &t)
{
    // Wall-clock readings compared as such: the window is about the reading
    // on the clock, and UTC readings never fall into a daylight-saving gap.
    const QDate day = dateOf(t);
    const QTime startTime = tmTime(start);
    const QTime endTime = tmTime(end);
    QDateTime a(day, startTime, Qt::UTC);
    QDateTime b(day, endTime, Qt::UTC);
    if (startTime > endTime) {
        if (t.tm_hour < start.tm_hour)
            a = a.addDays(-1);
        else
            b = b.addDays(1);
    }
    const QDateTime at(day, tmTime(t), Qt::UTC);
    return a <= at && at <= b;
}

bool isTimeOfDayInRange(struct tm from, struct tm to, struct tm t, bool inclusive)
{
    const QTime f = tmTime(from);
    const QTime e = tmTime(to);
    const QTime x = tmTime(t);
    if (inclusive)
        return f <= e ? (f <= x && x <= e) : (x >= f || x <= e);
    if (f <= e)
        return f < x && x < e;
    return x > f || (x < e && x.hour() >= 1);
}
