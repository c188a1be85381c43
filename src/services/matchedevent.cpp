/*
 * Holds an event's matched-shift fields next to the event part it inherits, with helpers to reset
 * those fields and to copy the event part in or out.
 */
#include "services/matchedevent.h"

MatchedEvent::MatchedEvent()
{
    reset();
}

void MatchedEvent::reset()
{
    ShiftID = 0;
    IsOvertimePaid = 0;
    IsOvertimeWork = 0;
    ShiftName = notAssignedShiftName();
    ExceptionName.clear();
    RoundedTime = tm{};
    StartShift = tm{};
    EndShift = tm{};
    MinOfBreakHours = 0.0;
    BreakHours = 0.0;
    PaidHours = 0.0;
    Coefficient = 1.0;
}

void MatchedEvent::setEvent(const AttendanceEvent &event)
{
    static_cast<AttendanceEvent &>(*this) = event;
}

AttendanceEvent &MatchedEvent::toEvent()
{
    // The copy goes into a member so that the returned reference outlives the call.
    m_event = static_cast<const AttendanceEvent &>(*this);
    return m_event;
}

std::string notAssignedShiftName()
{
    return MatchedEvent::tr("Not Assigned").toStdString();
}
