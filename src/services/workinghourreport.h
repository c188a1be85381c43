#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/reportheader.h"
#include "services/workinghourrow.h"

// One employee's working hours per day of a period, with the paid absence
// hours per absence kind. Hours are hundredths of an hour.
class WorkingHourReport : public ReportHeader
{
public:
    // Lists every stored absence kind with 0 hours; fails as the kind
    // storage does.
    WorkingHourReport();
    // The same from kinds already read.
    explicit WorkingHourReport(const std::vector<Exception> &kinds);

    std::vector<WorkingHourRow> Rows;
    std::map<std::string, double> ExceptionHours;
    double TotalExceptionPaidHours = 0;
};
