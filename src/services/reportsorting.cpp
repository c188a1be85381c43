#include "services/reportsorting.h"

#include <algorithm>
#include <ctime>
#include <numeric>

#include "core/eventtype.h"
#include "core/timehelpers.h"
#include "services/exchangesort.h"
#include "services/timeofday.h"

namespace {

// What isMatchedEventAfter looks at, taken once per event.
struct EventKey
{
    time_t seconds;
    int dayOfMonth;
    int id;
    int eventType;
};

EventKey eventKey(const MatchedEvent &event)
{
    return {localSeconds(event.EventTime), event.EventTime.tm_mday, event.ID, event.EventType};
}

// isMatchedEventAfter on keys: tmDiffSecs and dateDiffDays are differences
// of the same local seconds.
bool isKeyAfter(const EventKey &a, const EventKey &b)
{
    const double secs = std::difftime(a.seconds, b.seconds);
    if (int(secs) > 0)
        return true;
    const bool sameDay = int(secs / 86400.0) == 0 && a.dayOfMonth == b.dayOfMonth;
    return sameDay && a.id > 0 && b.id <= 0 && a.eventType == VKR_EVENT_IN;
}

} // namespace

void sortDaysByDate(std::vector<EmployeeShift> *days)
{
    if (!days || days->empty())
        return;
    std::vector<qint64> keys;
    keys.reserve(days->size());
    for (const EmployeeShift &row : *days)
        keys.push_back(dateOf(row.FromDate).toJulianDay());
    // The exchange sort leaves rows in date order alone, and rows of
    // distinct dates have only one date order: those two cases, by far the
    // usual ones, need not compare every pair. Rows sharing a date keep the
    // exchange sort's own order.
    if (std::is_sorted(keys.begin(), keys.end()))
        return;
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    const bool distinct = std::adjacent_find(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
                              return keys[a] == keys[b];
                          }) == order.end();
    if (!distinct) {
        exchangeSortByKeys(*days, std::move(keys), [](qint64 a, qint64 b) { return a > b; });
        return;
    }
    std::vector<EmployeeShift> sorted;
    sorted.reserve(days->size());
    for (const std::size_t k : order)
        sorted.push_back(std::move((*days)[k]));
    days->swap(sorted);
}

void sortMatchedEvents(std::vector<MatchedEvent> *events)
{
    if (!events || events->empty())
        return;
    std::vector<EventKey> keys;
    keys.reserve(events->size());
    for (const MatchedEvent &event : *events)
        keys.push_back(eventKey(event));
    exchangeSortByKeys(*events, std::move(keys), isKeyAfter);
}

bool isMatchedEventAfter(const MatchedEvent &a, const MatchedEvent &b)
{
    if (tmDiffSecs(a.EventTime, b.EventTime) > 0)
        return true;
    return dateDiffDays(a.EventTime, b.EventTime) == 0 && a.ID > 0 && b.ID <= 0
        && a.EventType == VKR_EVENT_IN;
}
