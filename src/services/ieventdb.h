#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "services/eventpair.h"

struct EditedEvents;

class AttendanceEvent;
class MatchedEvent;

// Attendance events and the IN/OUT rules. Failures are thrown as RetExcept.
// Times are local; from and to may be null (open-ended). The declaration
// order is the slot order: the destructor stays before the four pair rules.
class IEventDB
{
public:
    virtual void addEvent(AttendanceEvent *event) = 0;
    virtual void updateEvent(AttendanceEvent *event) = 0;
    virtual void updateEmployeeInEvents(const std::string &employeeId, const std::string &employeeName,
                                        const std::string &deptName, int isActive) = 0;
    virtual void renameDepartmentInEvents(const std::string &oldName, const std::string &newName) = 0;
    virtual void deleteEvent(const AttendanceEvent *event) = 0;
    // Takes a queued check-in back by its Hash.
    virtual void takePendingEvent(const std::string &hash, AttendanceEvent *out) = 0;
    // A page of size events in time order; page counts from 0.
    virtual void getEvents(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page,
                           int size, const tm *from, const tm *to) = 0;
    virtual void getEventsExcept(const std::string &employeeId, std::vector<AttendanceEvent> *out,
                                 int page, int size, const tm *from, const tm *to, int excludedId) = 0;
    virtual void countEvents(const std::string &employeeId, int *count, const tm *from, const tm *to) = 0;
    virtual void countEventsExcept(const std::string &employeeId, int *count, const tm *from,
                                   const tm *to, int excludedId) = 0;
    virtual void validateNewEvents(const std::string &employeeId, EventPair *pair) = 0;
    virtual void validateNewEvent(const std::string &employeeId, AttendanceEvent *event) = 0;
    virtual void validateEditedEvents(const std::string &employeeId, EventPair *oldEvents,
                                      EventPair *newEvents) = 0;
    virtual void checkAgainstLastEvent(AttendanceEvent *event) = 0;
    virtual void addEventCheckingLast(AttendanceEvent *event) = 0;
    virtual void addEventCheckingNeighbours(AttendanceEvent *event) = 0;
    virtual void getEventsFrom(const tm &from, int limit, std::vector<AttendanceEvent> *out) = 0;
    virtual void getPreviousEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time) = 0;
    virtual void getPreviousEventExcept(const std::string &employeeId, AttendanceEvent *out,
                                        const tm &time, int excludedId) = 0;
    virtual void getNextEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time) = 0;
    virtual void checkEventNeighbours(const std::string &employeeId, AttendanceEvent *event) = 0;
    virtual void matchEventsToShifts(std::vector<AttendanceEvent> *events, const std::string &employeeId,
                                     std::vector<MatchedEvent> *out, const tm *from, const tm *to) = 0;
    virtual void getExceptionDays(const std::string &employeeId, std::vector<MatchedEvent> *out,
                                  const tm *from, const tm *to) = 0;

    virtual ~IEventDB() = default;

    virtual void checkPairNeighbours(const std::string &employeeId, AttendanceEvent *event,
                                     EventPair *oldEvents) = 0;
    virtual void checkPairSpan(AttendanceEvent *in, AttendanceEvent *out) = 0;
    virtual void checkNoEventsBetween(AttendanceEvent *a, AttendanceEvent *b) = 0;
    virtual void checkEditedPairSpan(EventPair *newEvents, EventPair *oldEvents) = 0;

    // Deletes events a page showed, all or none; 268 when another program
    // deleted or replaced one of them meanwhile.
    virtual void deleteShownEvents(const std::vector<AttendanceEvent> &events) = 0;
    // One event a page showed; false when another program already deleted
    // it, 268 when it is stored changed.
    virtual bool deleteShownEvent(const AttendanceEvent &event) = 0;
    // Validates an edit and writes its events over the rows shown, both or
    // neither; 268 when one of them is no longer stored as shown. On success
    // the new events carry what was written.
    virtual void updateEditedEvents(const std::string &employeeId, EditedEvents &events) = 0;
    // As addEventCheckingNeighbours for an IN and its OUT, in one write:
    // both or neither are stored.
    virtual void addEventPairCheckingNeighbours(AttendanceEvent *in, AttendanceEvent *out) = 0;
};
