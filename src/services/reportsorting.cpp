#include "services/reportsorting.h"

#include <utility>

#include <QDate>

#include "core/eventtype.h"
#include "core/timehelpers.h"

namespace {

qint64 dayNumber(const struct tm &t)
{
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday).toJulianDay();
}

} // namespace

void sortDaysByDate(std::vector<EmployeeShift> *days)
{
    if (!days || days->empty())
        return;
    std::vector<EmployeeShift> &rows = *days;
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (const EmployeeShift &row : rows)
        keys.push_back(dayNumber(row.FromDate));
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        for (size_t j = i + 1; j < rows.size(); ++j) {
            if (keys[i] > keys[j]) {
                std::swap(rows[i], rows[j]);
                std::swap(keys[i], keys[j]);
            }
        }
    }
}

void sortMatchedEvents(std::vector<MatchedEvent> *events)
{
    if (!events || events->empty())
        return;
    std::vector<MatchedEvent> &rows = *events;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        for (size_t j = i + 1; j < rows.size(); ++j) {
            if (isMatchedEventAfter(rows[i], rows[j]))
                std::swap(rows[i], rows[j]);
        }
    }
}

bool isMatchedEventAfter(const MatchedEvent &a, const MatchedEvent &b)
{
    if (tmDiffSecs(a.EventTime, b.EventTime) > 0)
        return true;
    return dateDiffDays(a.EventTime, b.EventTime) == 0 && a.ID > 0 && b.ID <= 0
        && a.EventType == VKR_EVENT_IN;
}
