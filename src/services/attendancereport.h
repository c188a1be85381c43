#pragma once

#include <vector>

#include "core/reportheader.h"
#include "services/attendancereportrow.h"

class MatchedEvent;

// One employee's attendance: the matched events paired into IN/OUT rows.
// Hours are hundredths of an hour.
class AttendanceReport : public ReportHeader
{
public:
    // Pairs one employee's matched events, in time order, into rows and
    // computes their hours; the header comes from the first event.
    void build(const std::vector<MatchedEvent> &events);
    // Sets IsValid (and clears PaidHours of an invalid row).
    void validateRow(AttendanceReportRow &row) const;
    // Rows with a check-in in ascending check-in order; rows without one
    // keep their places.
    void sortRows();
    // Worked hours of the valid rows (with shifts in use, only those with a
    // shift), whole hundredths.
    double totalHours() const;

    double TotalExceptionPaidHours = 0; // filled by the report queries
    std::vector<AttendanceReportRow> Rows;

private:
    void closeRow(AttendanceReportRow &row, const MatchedEvent &out, bool usingShifts);
};
