#pragma once

#include "services/ieventdb.h"

// Events of a station with its own database, and the IN/OUT rules every new
// or edited event passes: IN and OUT alternate, a new event is later than the
// employee's last one, no two events of an employee share a second, nothing
// falls inside a stored IN-OUT pair, and a pair spans at most 24 hours.
//
// The rules call one another through the interface, so a class that derives
// from this one and replaces a rule changes it everywhere. Nothing is kept
// between calls; every decision reads the database. The two checked adds hold
// DatabaseMutex and SQLite's write lock (a transaction begun IMMEDIATE) from
// their first check to the commit of the insert, so their checks hold against
// other processes on the same file too.
class EventManager : public IEventDB
{
public:
    void addEvent(AttendanceEvent *event) override;
    void updateEvent(AttendanceEvent *event) override;
    void updateEmployeeInEvents(const std::string &employeeId, const std::string &employeeName,
                                const std::string &deptName, int isActive) override;
    void renameDepartmentInEvents(const std::string &oldName, const std::string &newName) override;
    void deleteEvent(const AttendanceEvent *event) override;
    // Only a client station queues check-ins: always VKR_NOT_AVAILABLE_IN_SERVER.
    void takePendingEvent(const std::string &hash, AttendanceEvent *out) override;
    void getEvents(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page, int size,
                   const tm *from, const tm *to) override;
    // The from bound is not used: the excluded event is sought up to to.
    void getEventsExcept(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page,
                         int size, const tm *from, const tm *to, int excludedId) override;
    void countEvents(const std::string &employeeId, int *count, const tm *from, const tm *to) override;
    void countEventsExcept(const std::string &employeeId, int *count, const tm *from, const tm *to,
                           int excludedId) override;

    // pair->first is the IN or a single event, pair->second the OUT or null.
    void validateNewEvents(const std::string &employeeId, EventPair *pair) override;
    void validateNewEvent(const std::string &employeeId, AttendanceEvent *event) override;
    // oldEvents holds the stored events as they were (first always set),
    // newEvents the same events edited; they carry the stored Hash.
    void validateEditedEvents(const std::string &employeeId, EventPair *oldEvents,
                              EventPair *newEvents) override;
    void checkAgainstLastEvent(AttendanceEvent *event) override;
    // Checks against the last event and the neighbours, then stores the event
    // and the employee's IsWorking that follows from it: one step, one
    // transaction.
    void addEventCheckingLast(AttendanceEvent *event) override;
    // Checks against the neighbours only, then stores: one step.
    void addEventCheckingNeighbours(AttendanceEvent *event) override;

    // Every employee's events at or after from, earliest first.
    void getEventsFrom(const tm &from, int limit, std::vector<AttendanceEvent> *out) override;
    // The latest event strictly before time; out is left alone when none.
    void getPreviousEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time) override;
    void getPreviousEventExcept(const std::string &employeeId, AttendanceEvent *out, const tm &time,
                                int excludedId) override;
    // The earliest event strictly after time; out is left alone when none.
    void getNextEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time) override;
    void checkEventNeighbours(const std::string &employeeId, AttendanceEvent *event) override;
    void matchEventsToShifts(std::vector<AttendanceEvent> *events, const std::string &employeeId,
                             std::vector<MatchedEvent> *out, const tm *from, const tm *to) override;
    void getExceptionDays(const std::string &employeeId, std::vector<MatchedEvent> *out, const tm *from,
                          const tm *to) override;

    void checkPairNeighbours(const std::string &employeeId, AttendanceEvent *event,
                             EventPair *oldEvents) override;
    void checkPairSpan(AttendanceEvent *in, AttendanceEvent *out) override;
    // Any event of the employee strictly between a and b: VKR_EVENT_OVERLAPPED.
    void checkNoEventsBetween(AttendanceEvent *a, AttendanceEvent *b) override;
    void checkEditedPairSpan(EventPair *newEvents, EventPair *oldEvents) override;
    void deleteShownEvents(const std::vector<AttendanceEvent> &events) override;
    bool deleteShownEvent(const AttendanceEvent &event) override;
    void updateEditedEvents(const std::string &employeeId, EditedEvents &events) override;
    void addEventPairCheckingNeighbours(AttendanceEvent *in, AttendanceEvent *out) override;
};

IEventDB *createEventManager();
