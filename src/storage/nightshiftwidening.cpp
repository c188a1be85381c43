/*
 * Widens report period bounds so that night shifts crossing midnight are covered. nightShiftReach
 * reads every shift through selectShifts, keeps those counted as night shifts, and takes the
 * earliest Min and latest Max among them as times of day. dayAtTime then moves a bound one day out
 * and sets its clock to that time. Each widening call reads the shifts afresh.
 */
#include "storage/nightshiftwidening.h"

#include <optional>
#include <vector>

#include <QTime>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "storage/shiftstorage.h"

namespace {

QTime timeOfDay(const struct tm &t)
{
    return QTime(t.tm_hour, t.tm_min, t.tm_sec);
}

// Every shift counts, whatever the order of the table: the earliest Min
// reaches furthest back, the latest Max furthest forward.
struct NightReach
{
    std::optional<QTime> earliestMin;
    std::optional<QTime> latestMax;
};

NightReach nightShiftReach()
{
    std::vector<Shift> shifts;
    selectShifts(&shifts);
    NightReach reach;
    for (const Shift &shift : shifts) {
        // Only shifts for which timeOfDayDiffSecs is positive count here. With none, both
        // optionals stay empty and the callers leave the bounds alone.
        if (timeOfDayDiffSecs(shift.Min, shift.Max) <= 0)
            continue;
        const QTime min = timeOfDay(shift.Min);
        const QTime max = timeOfDay(shift.Max);
        // For example, shifts 22:00–06:00 and 20:00–04:00 give earliestMin 20:00 and latestMax
        // 06:00.
        if (!reach.earliestMin || min < *reach.earliestMin)
            reach.earliestMin = min;
        if (!reach.latestMax || max > *reach.latestMax)
            reach.latestMax = max;
    }
    return reach;
}

struct tm dayAtTime(const struct tm &t, int days, const QTime &time)
{
    // The date moves first, then the clock is overwritten, so the bound's own time is dropped. A
    // start on day 10 at 00:00 with earliestMin 20:00 becomes day 9 at 20:00.
    struct tm moved = addDaysToTm(t, days);
    moved.tm_hour = time.hour();
    moved.tm_min = time.minute();
    moved.tm_sec = time.second();
    return moved;
}

} // namespace

void widenPeriodStartForNightShifts(struct tm *from)
{
    if (!from)
        throw RetExcept(VKR_INVALID_PARAMETER);
    const NightReach reach = nightShiftReach();
    // The start moves even when that makes it later than the original bound's time on the previous
    // day would be, because only the earliest Min decides.
    if (reach.earliestMin)
        *from = dayAtTime(*from, -1, *reach.earliestMin);
}

void widenPeriodEndForNightShifts(struct tm *to)
{
    if (!to)
        throw RetExcept(VKR_INVALID_PARAMETER);
    const NightReach reach = nightShiftReach();
    if (reach.latestMax)
        *to = dayAtTime(*to, 1, *reach.latestMax);
}

void widenPeriodForNightShifts(struct tm *from, struct tm *to)
{
    if (!from || !to)
        throw RetExcept(VKR_INVALID_PARAMETER);
    const NightReach reach = nightShiftReach();
    if (reach.earliestMin)
        *from = dayAtTime(*from, -1, *reach.earliestMin);
    if (reach.latestMax)
        *to = dayAtTime(*to, 1, *reach.latestMax);
}
