#pragma once

#include <ctime>
#include <string>

#include <QCoreApplication>

#include "core/attendanceevent.h"

// One attendance event with the shift it was matched to, its rounded time
// and the absence kind that covers it. Hours are hundredths of an hour.
class MatchedEvent : public AttendanceEvent
{
    Q_DECLARE_TR_FUNCTIONS(MatchedEvent)

public:
    MatchedEvent();

    // Every matched field back to its default; the event part stays.
    void reset();
    // Copies the nine event fields into the event part.
    void setEvent(const AttendanceEvent &event);
    // The event part as a plain event. The reference stays valid until the
    // next call or the record's end.
    AttendanceEvent &toEvent();

    int ShiftID = 0; // 0: no shift
    int IsOvertimePaid = 0;
    int IsOvertimeWork = 0;
    std::string ShiftName;
    std::string ExceptionName;
    tm RoundedTime{};
    tm StartShift{};
    tm EndShift{};
    double MinOfBreakHours = 0.0; // worked hours from which the break is deducted
    double BreakHours = 0.0;
    double PaidHours = 0.0;       // set only on generated absence days
    double Coefficient = 1.0;

private:
    AttendanceEvent m_event;
};

// The translated name shown for a row without a shift, as UTF-8.
std::string notAssignedShiftName();
