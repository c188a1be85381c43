/*
 * Answers which employees have events stored since an earlier look: the highest Events ID, and the
 * distinct employees of the rows stored above a given ID.
 */
#include "storage/eventsabove.h"

#include <soci/soci.h>

#include "storage/connectionpool.h"

long long highestEventId()
{
    soci::session sql(getConnectionPool());
    long long id = 0;
    soci::indicator found = soci::i_null;
    sql << "select max(ID) from Events", soci::into(id, found);
    return found == soci::i_ok ? id : 0;
}

std::unordered_set<std::string> employeesWithEventsAbove(long long eventId)
{
    soci::session sql(getConnectionPool());
    soci::rowset<std::string> rows =
        (sql.prepare << "select distinct ifnull(EmployeeID, '') from Events where ID > :id", soci::use(eventId));
    return std::unordered_set<std::string>(rows.begin(), rows.end());
}
