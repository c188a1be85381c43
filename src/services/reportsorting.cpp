#include "services/reportsorting.h"

#include <ctime>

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
    exchangeSortByKeys(*days, std::move(keys), [](qint64 a, qint64 b) { return a > b; });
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
