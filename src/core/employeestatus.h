#pragma once

#include <ctime>

#include "core/reportheader.h"

// One row of the employee status report: the employee and its last event.
class EmployeeStatus : public ReportHeader
{
public:
    int EventType = 0; // VKR_EVENT_TYPE
    tm EventTime{};
    int IsEdited = 0;
};
