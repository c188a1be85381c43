/*
 * Works out on which calendar days two dated weekday shift rows collide, and splits a row around
 * those days. collidingDays turns each kind of meeting in HoursMeeting into a range of mine's
 * days: sameDays covers shared days, and daysBeforeNextRow covers a night that runs into the next
 * day. rangesWithout then cuts such ranges out of a row's dates, and rowWithoutDays turns what is
 * left into copies of the row. Each range comes from intersecting date ranges and testing the
 * result with holdsWeekday, so no loop over single days is needed.
 */
#include "core/shiftrowdays.h"

#include <algorithm>

#include <QDateTime>

#include "core/timehelpers.h"

namespace {

std::optional<DayRange> rangeHolding(QDate first, QDate last, int weekday)
{
    if (!holdsWeekday(first, last, weekday))
        return std::nullopt;
    return DayRange{first, last};
}

std::optional<DayRange> sameDays(const EmployeeShift &a, const EmployeeShift &b)
{
    if (a.DayOfWeek != b.DayOfWeek)
        return std::nullopt;
    return rangeHolding(std::max(dateOf(a.FromDate), dateOf(b.FromDate)),
                        std::min(dateOf(a.ToDate), dateOf(b.ToDate)), a.DayOfWeek);
}

} // namespace

bool holdsWeekday(QDate first, QDate last, int weekday)
{
    if (!first.isValid() || !last.isValid() || first > last)
        return false;
    // Steps from first to the nearest day of weekday on or after it: with first a Wednesday (3)
    // and weekday Monday (1), (1 - 3 + 7) % 7 = 5 days ahead, so the range must reach that Monday.
    return first.addDays((weekday - first.dayOfWeek() + 7) % 7) <= last;
}

std::optional<DayRange> daysBeforeNextRow(const EmployeeShift &earlier, const EmployeeShift &later)
{
    // Sunday (7) is followed by Monday, since 7 % 7 + 1 = 1.
    if (later.DayOfWeek != earlier.DayOfWeek % 7 + 1)
        return std::nullopt;
    // D must lie in earlier's dates and D + 1 in later's, so later's range is moved back one day
    // before the two are intersected; the result must hold earlier's weekday.
    return rangeHolding(std::max(dateOf(earlier.FromDate), dateOf(later.FromDate).addDays(-1)),
                        std::min(dateOf(earlier.ToDate), dateOf(later.ToDate).addDays(-1)), earlier.DayOfWeek);
}

std::vector<DayRange> collidingDays(const EmployeeShift &mine, const EmployeeShift &other,
                                    const HoursMeeting &meeting)
{
    std::vector<DayRange> days;
    if (meeting.sameDay) {
        if (const auto same = sameDays(mine, other))
            days.push_back(*same);
    }
    if (meeting.runsIntoOther) {
        if (const auto before = daysBeforeNextRow(mine, other))
            days.push_back(*before);
    }
    if (meeting.otherRunsInto) {
        // other's days D; mine's are the days after them.
        if (const auto before = daysBeforeNextRow(other, mine))
            days.push_back({before->first.addDays(1), before->last.addDays(1)});
    }
    return days;
}

std::vector<DayRange> rangesWithout(const DayRange &whole, const std::vector<DayRange> &cuts)
{
    std::vector<DayRange> kept{whole};
    for (const DayRange &cut : cuts) {
        std::vector<DayRange> left;
        for (const DayRange &range : kept) {
            // A cut that touches a range drops their overlap and keeps any days before and after
            // it as separate pieces.
            if (range.last < cut.first || range.first > cut.last) {
                left.push_back(range);
                continue;
            }
            if (range.first < cut.first)
                left.push_back({range.first, cut.first.addDays(-1)});
            if (range.last > cut.last)
                left.push_back({cut.last.addDays(1), range.last});
        }
        kept = std::move(left);
    }
    return kept;
}

std::vector<EmployeeShift> rowWithoutDays(const EmployeeShift &row, const std::vector<DayRange> &cuts)
{
    const QDate rowFirst = dateOf(row.FromDate), rowLast = dateOf(row.ToDate);
    std::vector<EmployeeShift> parts;
    for (const DayRange &range : rangesWithout({rowFirst, rowLast}, cuts)) {
        if (!holdsWeekday(range.first, range.last, row.DayOfWeek))
            continue;
        EmployeeShift part = row;
        if (range.first != rowFirst)
            part.FromDate = qDateTimeToTm(QDateTime(range.first, QTime(0, 0)));
        if (range.last != rowLast)
            part.ToDate = qDateTimeToTm(QDateTime(range.last, QTime(23, 59, 59)));
        parts.push_back(part);
    }
    return parts;
}
