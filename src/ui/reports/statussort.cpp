/*
 * Orders status rows for the preview's sort choice. Each choice makes one key per row up front,
 * then hands rows and keys to exchangeSortByKeys with a comparator that is true when a key goes
 * after another, giving ascending order.
 */
#include "ui/reports/statussort.h"

#include <ctime>

#include <QString>

#include "core/timehelpers.h"
#include "services/exchangesort.h"
#include "ui/reports/reportcells.h"

namespace {

template <class Key, class MakeKey, class After>
void sortByKey(std::vector<EmployeeStatus> &rows, MakeKey makeKey, After after)
{
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const EmployeeStatus &row : rows)
        keys.push_back(makeKey(row));
    exchangeSortByKeys(rows, std::move(keys), after);
}

QString lowerUtf8(const std::string &text)
{
    return QString::fromStdString(text).toLower();
}

} // namespace

void sortStatusRows(std::vector<EmployeeStatus> &rows, int choice)
{
    switch (choice) {
    case StatusSortById:
        // IDs lowercased, compared by UTF-16 code units.
        sortByKey<QString>(
            rows, [](const EmployeeStatus &r) { return lowerUtf8(r.EmployeeID); },
            [](const QString &a, const QString &b) { return a > b; });
        break;
    case StatusSortByFullName:
        // First and last name lowercased and joined by a space, compared in the user's locale.
        sortByKey<QString>(
            rows,
            [](const EmployeeStatus &r) { return lowerUtf8(r.FirstName) + QLatin1Char(' ') + lowerUtf8(r.LastName); },
            [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) > 0; });
        break;
    case StatusSortByStatus:
        // By the displayed status text.
        sortByKey<QString>(
            rows, [](const EmployeeStatus &r) { return statusText(r.EventType); },
            [](const QString &a, const QString &b) { return a > b; });
        break;
    case StatusSortByTime:
        // By local time in seconds, earliest first.
        sortByKey<time_t>(
            rows, [](const EmployeeStatus &r) { return localSeconds(r.EventTime); },
            [](time_t a, time_t b) { return a > b; });
        break;
    default:
        break;
    }
}
