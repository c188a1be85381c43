#pragma once

#include <ctime>
#include <string>
#include <vector>

class AvatarData;
class Employee;
class IrisTemplate;

namespace soci {
class blob;
class session;
}

// Pieces the Employees storage functions share: the dates' time zones, the
// state query and the writes of templates and photo.

// The type of the latest event of the employee named by employeeId (a bind
// name or a column) not later than now, read from the end of the employee's
// run in the (EmployeeID, EventTime) index instead of the whole history. Of
// events at the same time the last stored counts, as for the check-in rules
// (eventstorage): the index ends in the ID, so no sorting is added.
std::string lastEventTypeQuery(const std::string &employeeId);

// Holds the record's dates in UTC for the statements and gives the caller's
// local dates back on every path.
class UtcDates
{
public:
    explicit UtcDates(Employee &employee);
    ~UtcDates();

    UtcDates(const UtcDates &) = delete;
    UtcDates &operator=(const UtcDates &) = delete;

private:
    Employee &m_employee;
    tm m_birthday;
    tm m_startedDay;
};

// The dates of a row as read (UTC) in local time.
void toLocalDates(Employee &employee);

// Bound read-only, so that the statement leaves the record (its AutoID
// above all) as it is.
inline const Employee &asRow(const Employee &employee)
{
    return employee;
}

// Stores the bytes into the blob; nothing for none.
void writeBytes(soci::blob &blob, const void *bytes, int length);

// One template per eye: each given one replaces the stored one of its eye.
void replaceTemplatesOn(soci::session &sql, const std::string &employeeId,
                        const std::vector<IrisTemplate> &templates);
// The photo as given, an empty one included.
void replaceAvatarOn(soci::session &sql, const std::string &employeeId, const AvatarData &avatar);
