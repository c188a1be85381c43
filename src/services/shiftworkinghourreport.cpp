/*
 * Seeds HoursByShift with every shift name at zero, read from storage or taken from a given list;
 * shifts that share a name share one entry.
 */
#include "services/shiftworkinghourreport.h"

#include "storage/shiftstorage.h"

ShiftWorkingHourReport::ShiftWorkingHourReport()
{
    std::vector<Shift> shifts;
    selectShifts(&shifts);
    for (const Shift &shift : shifts)
        HoursByShift[shift.Name] = 0;
}

ShiftWorkingHourReport::ShiftWorkingHourReport(const std::vector<Shift> &shifts)
{
    for (const Shift &shift : shifts)
        HoursByShift[shift.Name] = 0;
}
