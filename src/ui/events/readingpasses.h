#pragma once

#include <ctime>
#include <vector>

// When daylight saving ends, one hour of readings happens twice. A date and
// a time typed into an event row name the first or the second pass of such a
// reading; these helpers pick the pass once, with a tm_isdst of 0 or 1, so
// that the hours shown and the instant saved are the same one.

// A row's reading as the event dialogs read it.
struct RowReading
{
    struct tm reading {};
    // A reading left as it was stored keeps its stored pass (its flag).
    bool keepsPass = false;
    // The pass taken when either would do: the flag of the time the reading
    // replaces; -1 takes the first pass.
    int preferredFlag = -1;
};

// The instants a local reading names, the earlier first: both passes of a
// reading in the repeated hour, each with its own flag; any other reading
// once, as it is.
std::vector<struct tm> passesOf(const struct tm &reading);

// The reading alone, in its preferred pass.
struct tm preferredPass(const RowReading &row);

// A lone event after the employee's latest one: the first pass, preferred
// first, that comes after previous; when none does, the preferred one.
struct tm passAfter(const RowReading &row, const struct tm &previous);

// An IN and its OUT. Each repeated reading that may change pass takes the one
// that keeps the OUT after the IN and within a day of it; where both passes
// do, the preferred one.
struct PairPasses
{
    struct tm in;
    struct tm out;
};
PairPasses choosePairPasses(const RowReading &in, const RowReading &out);
