/*
 * Fills the report's header from the first matched event and copies the whole list into Events.
 */
#include "services/incorrecteventreport.h"

void IncorrectEventReport::build(const std::vector<MatchedEvent> &events)
{
    if (events.empty())
        return;
    const MatchedEvent &first = events.front();
    EmployeeID = first.EmployeeID;
    DeptName = first.DeptName;
    EmployeeName = first.EmployeeName;
    Events = events;
}
