/*
 * Declares the client-station counterpart of EventManager, which EventDBFactory registers for
 * APP_MODE_CLIENT. It overrides the same IEventDB operations EventManager does. Only addEvent,
 * updateEvent and takePendingEvent complete without an error.
 */
#pragma once

#include "services/ieventdb.h"

// Events on a client station. A check-in is queued in pendingEvents for the
// network client to send, and the add reports VKR_NOT_AVAILABLE_IN_CLIENT so
// the caller knows the server finishes it. Everything else needs the server's
// database and is refused with that code.
class EventManagerClient : public IEventDB
{
public:
    // Checks the employee and queues a copy. Unlike the checked adds, it returns normally once the
    // event is queued.
    void addEvent(AttendanceEvent *event) override;
    // Does nothing; a null event is accepted.
    void updateEvent(AttendanceEvent *event) override;
    void updateEmployeeInEvents(const std::string &employeeId, const std::string &employeeName,
                                const std::string &deptName, int isActive) override;
    void renameDepartmentInEvents(const std::string &oldName, const std::string &newName) override;
    void deleteEvent(const AttendanceEvent *event) override;
    // VKR_PENDING_EVENT_NOT_FOUND when no queued event has that Hash.
    void takePendingEvent(const std::string &hash, AttendanceEvent *out) override;
    void getEvents(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page, int size,
                   const tm *from, const tm *to) override;
    void getEventsExcept(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page,
                         int size, const tm *from, const tm *to, int excludedId) override;
    void countEvents(const std::string &employeeId, int *count, const tm *from, const tm *to) override;
    void countEventsExcept(const std::string &employeeId, int *count, const tm *from, const tm *to,
                           int excludedId) override;
    // Validation needs the stored history, so all three validate calls throw
    // VKR_NOT_AVAILABLE_IN_CLIENT.
    void validateNewEvents(const std::string &employeeId, EventPair *pair) override;
    void validateNewEvent(const std::string &employeeId, AttendanceEvent *event) override;
    void validateEditedEvents(const std::string &employeeId, EventPair *oldEvents,
                              EventPair *newEvents) override;
    void checkAgainstLastEvent(AttendanceEvent *event) override;
    // Queues the event and then throws VKR_NOT_AVAILABLE_IN_CLIENT. Calling it again after
    // catching that code queues the event a second time.
    void addEventCheckingLast(AttendanceEvent *event) override;
    void addEventCheckingNeighbours(AttendanceEvent *event) override;
    // Every history read throws, so nothing on a client can look up previous or next events
    // locally.
    void getEventsFrom(const tm &from, int limit, std::vector<AttendanceEvent> *out) override;
    void getPreviousEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time) override;
    void getPreviousEventExcept(const std::string &employeeId, AttendanceEvent *out, const tm &time,
                                int excludedId) override;
    void getNextEvent(const std::string &employeeId, AttendanceEvent *out, const tm &time) override;
    void checkEventNeighbours(const std::string &employeeId, AttendanceEvent *event) override;
    void matchEventsToShifts(std::vector<AttendanceEvent> *events, const std::string &employeeId,
                             std::vector<MatchedEvent> *out, const tm *from, const tm *to) override;
    void getExceptionDays(const std::string &employeeId, std::vector<MatchedEvent> *out, const tm *from,
                          const tm *to) override;
    void checkPairNeighbours(const std::string &employeeId, AttendanceEvent *event,
                             EventPair *oldEvents) override;
    void checkPairSpan(AttendanceEvent *in, AttendanceEvent *out) override;
    void checkNoEventsBetween(AttendanceEvent *a, AttendanceEvent *b) override;
    void checkEditedPairSpan(EventPair *newEvents, EventPair *oldEvents) override;
    void deleteShownEvents(const std::vector<AttendanceEvent> &events) override;
    bool deleteShownEvent(const AttendanceEvent &event) override;
    void updateEditedEvents(const std::string &employeeId, EditedEvents &events) override;
    // Refused without queuing either event, unlike the single checked adds.
    void addEventPairCheckingNeighbours(AttendanceEvent *in, AttendanceEvent *out) override;
};

// Returns the same static instance on every call.
IEventDB *createEventManagerClient();
