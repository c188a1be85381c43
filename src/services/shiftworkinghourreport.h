#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/reportheader.h"
#include "core/shift.h"

// One employee's paid hours per shift over a period, in hundredths of an
// hour.
class ShiftWorkingHourReport : public ReportHeader
{
public:
    // Lists every stored shift with 0 hours; fails as the shift storage does.
    ShiftWorkingHourReport();
    // The same from shifts already read.
    explicit ShiftWorkingHourReport(const std::vector<Shift> &shifts);

    std::map<std::string, double> HoursByShift;
};
