#pragma once

#include <ctime>
#include <string>

// One IN/OUT period of the attendance report. Hours are hundredths of an
// hour, except BreakHours, which is in hours.
class AttendanceReportRow
{
public:
    AttendanceReportRow();

    void reset();
    void setCheckIn(const struct tm &t);
    // With a check-in, also sets AttendanceHours from the pair's length.
    void setCheckOut(const struct tm &t);
    // Null when the row has no such time.
    const struct tm *checkIn() const;
    const struct tm *checkOut() const;

    double AttendanceHours = 0;
    bool IsEdited = false;
    int ShiftID = 0; // 0 also when check-in and check-out matched different shifts
    int IsOvertimePaid = 0;
    int IsOvertimeWork = 0;
    std::string ShiftName;
    std::string ExceptionName;
    double ExceptionPaidHours = 0; // a generated absence day's paid hours
    double Coefficient = 1.0;
    double PaidHours = 0;
    double BreakHours = 0;
    bool IsGenerated = false; // the check-out has no stored row
    bool IsValid = false;
    bool HasCheckIn = false;
    bool HasCheckOut = false;
    tm CheckIn{};
    tm CheckOut{};
};

// Hundredths of an hour in secs seconds, cut to a whole number:
// 1230 s (0.3417 h) gives 34.
double hoursOfSeconds(double secs);
