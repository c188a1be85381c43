/*
 * Both constructors start ExceptionHours with a zero entry for every absence kind name, so each
 * kind is listed even when none was taken.
 */
#include "services/workinghourreport.h"

#include "storage/exceptionstorage.h"

WorkingHourReport::WorkingHourReport()
{
    std::vector<Exception> kinds;
    selectExceptions(&kinds);
    for (const Exception &kind : kinds)
        ExceptionHours[kind.Name] = 0;
}

WorkingHourReport::WorkingHourReport(const std::vector<Exception> &kinds)
{
    for (const Exception &kind : kinds)
        ExceptionHours[kind.Name] = 0;
}
