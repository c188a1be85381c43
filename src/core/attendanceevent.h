#pragma once

#include <ctime>
#include <string>

// One IN or OUT event: a row of the Events table.
class AttendanceEvent
{
public:
    // The event's text form: time as "%Y/%m/%d %H:%M:%S", then EventType,
    // EmployeeID and IsEdited, joined without separators, for example
    // "2014/04/15 08:00:000E010". Its hashString is the event's Hash, taken
    // on the local time before storage converts it. The name, department and
    // IsActive copies are not part of it.
    std::string toString() const;

    int ID = 0;
    tm EventTime{};     // local time, to the second
    int EventType = 0;  // VKR_EVENT_TYPE
    std::string Hash;
    std::string EmployeeID;
    int IsEdited = 0;   // entered or changed by hand
    std::string EmployeeName; // copies kept in step by event storage
    std::string DeptName;
    int IsActive = 1;
};

// strftime of t with format: at most 255 characters; a longer result gives
// an empty text.
std::string formatTm(tm t, const char *format);
