#pragma once

#include <ctime>
#include <string>
#include <vector>

class AttendanceEvent;

namespace soci {
class session;
}

// The storage reads of the event rules. While a check-in step
// (its checks and its insert under DatabaseMutex) runs on this thread, they
// run on the step's session; otherwise each leases its own. A step must not
// lease a second session under the lock: threads waiting for the lock may
// hold every other session of the pool, and neither side would ever go on.
class EventStepSession
{
public:
    // sql was leased before DatabaseMutex was taken and outlives the object.
    explicit EventStepSession(soci::session &sql);
    ~EventStepSession();

    EventStepSession(const EventStepSession &) = delete;
    EventStepSession &operator=(const EventStepSession &) = delete;

private:
    soci::session *m_previous;
};

void readLastEvent(const std::string &employeeId, AttendanceEvent *out);
void readEventsBefore(const AttendanceEvent &reference, const std::string &employeeId, int limit,
                      std::vector<AttendanceEvent> *out);
void readEventsAfter(const AttendanceEvent &reference, const std::string &employeeId, int limit,
                     std::vector<AttendanceEvent> *out);
// A page of the employee's events from..to, both included.
void readEventsBetween(const std::string &employeeId, std::vector<AttendanceEvent> *out, int page, int size,
                       const tm &from, const tm &to);

// Earliest first, compared with tmDiffSecs; events of one second keep their
// order.
void sortEventsByTime(std::vector<AttendanceEvent> &events);
