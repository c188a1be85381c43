#pragma once

#include <ctime>

// Widen a query period in place so that it takes in the dated assignments of
// night shifts (registration window over midnight) reaching into it from the
// day before or into the day after: the start moves to the day before at the
// earliest Min of all night shifts, the end to the day after at their latest
// Max. Without night shifts the bound stays. Failure: 256.
void widenPeriodStartForNightShifts(struct tm *from);
void widenPeriodEndForNightShifts(struct tm *to);
// Both bounds, with one read of the shifts.
void widenPeriodForNightShifts(struct tm *from, struct tm *to);
