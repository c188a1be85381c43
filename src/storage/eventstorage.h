#pragma once

#include <ctime>
#include <string>
#include <vector>

class AttendanceEvent;

namespace soci {
class session;
}

// Table access of Events. Records carry local time; the table holds UTC. A
// page is page x size rows on, at most size rows; a negative size reads all.
// Failures are RetExcept: 2 for a missing record or out list, 256 for the
// rest. Finding no row is no failure.

// Holds "Events", the table the insert asks its new row ID of.
extern std::string eventsTableName;

// Sets Hash from the local time, stores the event with its time in UTC and
// sets ID to the new row's ID; the record keeps its local time. With takeLock
// the insert takes DatabaseMutex; without it the caller holds it already.
void insertEvent(AttendanceEvent *event, bool takeLock);
void insertEventNoLock(AttendanceEvent *event);
void insertEventWithLock(AttendanceEvent *event);
// The insert on a session the caller leased and locked.
void insertEventNoLock(soci::session &sql, AttendanceEvent *event);

// By ID when above 0, else by Hash (an empty Hash matches nothing).
void deleteEvent(const AttendanceEvent *event);

// Deletes the events a page showed, all or none, in one write transaction.
// Each must still be stored as read: its ID with the same employee, type,
// IsEdited, Hash and EventTime, each compared as the record read it (NULL as
// 0, an empty text or the all-zero time); the time in UTC, as stored. One that another program
// deleted or replaced meanwhile fails the whole call with 268.
void deleteShownEvents(const std::vector<AttendanceEvent> &events);
// The same deletes inside a write transaction the caller holds.
void deleteShownEventsOn(soci::session &sql, const std::vector<AttendanceEvent> &events);

// One event as deleteShownEvents deletes it; false, with nothing written,
// when no row of its ID is stored any more (another program deleted it).
// 268 when the row is stored changed.
bool deleteShownEvent(const AttendanceEvent &event);

// Inside the caller's transaction on sql: 268 unless the row shown is
// stored as shown (met as deleteShownEvents meets it).
void requireShownEventOn(soci::session &sql, const AttendanceEvent &shown);

// Inside the caller's write transaction on sql: moves the row shown (met as
// deleteShownEvents meets it) to edited's time, marks it edited and stores
// the Hash of its new content, which edited keeps. The name, department and
// IsActive copies and the type are not written. 268 when the row is not
// stored as shown.
void updateShownEventOn(soci::session &sql, const AttendanceEvent &shown, AttendanceEvent &edited);

// Finds the row by the Hash the record carries, stores the record with a new
// Hash and leaves that Hash in the record. A new Hash marks the event edited.
void updateEvent(AttendanceEvent *event);

// One employee's events in time order; from and to (local, included) may be
// null.
void selectEventsOfEmployee(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page,
                            int size, const tm *from, const tm *to);
void selectEventsOfEmployee(soci::session &sql, const std::string &employeeId,
                            std::vector<AttendanceEvent> *out, int page, int size, const tm *from,
                            const tm *to);
// Up to to (required), leaving out the row with ID excludedId.
void selectEventsOfEmployeeUntilExcept(const std::string &employeeId, std::vector<AttendanceEvent> *out,
                                       int page, int size, const tm *to, int excludedId);

// Neighbours of reference in time, reference itself left out by its Hash (an
// empty Hash leaves out nothing). Before: latest first, at or before its
// time. After: earliest first, at or after its time.
void selectEventsOfEmployeeBefore(const AttendanceEvent &reference, const std::string &employeeId,
                                  int limit, std::vector<AttendanceEvent> *out);
void selectEventsOfEmployeeBefore(soci::session &sql, const AttendanceEvent &reference,
                                  const std::string &employeeId, int limit,
                                  std::vector<AttendanceEvent> *out);
void selectEventsOfEmployeeAfter(const AttendanceEvent &reference, const std::string &employeeId,
                                 int limit, std::vector<AttendanceEvent> *out);
void selectEventsOfEmployeeAfter(soci::session &sql, const AttendanceEvent &reference,
                                 const std::string &employeeId, int limit,
                                 std::vector<AttendanceEvent> *out);
// As selectEventsOfEmployeeAfter, for every employee.
void selectEventsAfter(const AttendanceEvent &reference, int limit, std::vector<AttendanceEvent> *out);

// count is required (256 without it); from and to as for the lists.
void countEventsOfEmployee(const std::string &employeeId, int *count, const tm *from, const tm *to);
void countEventsOfEmployeeUntilExcept(const std::string &employeeId, int *count, const tm *to,
                                      int excludedId);

// Rewrites the name, department and IsActive copies in one employee's events.
// An empty employee ID fails with 1.
void updateEventsEmployeeInfo(const std::string &employeeId, const std::string &employeeName,
                              const std::string &deptName, int isActive);
// The same inside a write transaction the caller holds; database errors pass
// as they are.
void updateEventsEmployeeInfoOn(soci::session &sql, const std::string &employeeId,
                                const std::string &employeeName, const std::string &deptName, int isActive);
void updateEventsDeptName(const std::string &oldName, const std::string &newName);
// The rename on a session the caller leased and locked.
void updateEventsDeptNameOn(soci::session &sql, const std::string &oldName, const std::string &newName);

// The employee's event with the greatest time, future ones included. Without
// events out keeps what it held (callers test for an ID still 0).
void selectLastEventOfEmployee(const std::string &employeeId, AttendanceEvent *out);
void selectLastEventOfEmployee(soci::session &sql, const std::string &employeeId, AttendanceEvent *out);

// The employee's latest event at or before to, leaving out the row with ID
// excludedId (0 leaves out nothing); out keeps what it held when none.
void selectLastEventOfEmployeeUntil(const std::string &employeeId, const tm &to, int excludedId,
                                    AttendanceEvent *out);
