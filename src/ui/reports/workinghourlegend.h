#pragma once

#include <QString>

class WorkingHourReport;

// The paid-hours legend of the working-hour report (kind 2): six items, each
// a label and a value in hundredths of an hour.
//   0 "Working Hours (1)"                 sum of the days' worked hours
//   1 "Exception Working Hours (2)"       sum of the days' absence-kind hours
//   2 "Total Exception Paid Hours (3)"    the paid absence total, as stored
//   3 "Regular Paid Hours (4)"            paid minus overtime, plus (3)
//   4 "Overtime Paid Hours (5)"           the overtime
//   5 "Total Paid Hours: (1) + (2) + (3)" paid plus (3); with overtime on
//                                         also " = (4) + (5)"
enum WorkingHourLegendItem {
    LEGEND_WORKING_HOURS = 0,
    LEGEND_EXCEPTION_WORKING_HOURS = 1,
    LEGEND_EXCEPTION_PAID_HOURS = 2,
    LEGEND_REGULAR_PAID_HOURS = 3,
    LEGEND_OVERTIME_PAID_HOURS = 4,
    LEGEND_TOTAL_PAID_HOURS = 5,
};

// Stores the item's value in *value and, for items 2 to 5, its label in
// *label (items 0 and 1 keep the caller's label). The suffix of item 5
// follows the OvertimeType setting as it is now.
void paidHoursLegendItem(int item, double *value, const WorkingHourReport &report, QString *label);

// Adds the row quantity of item (0 worked, 1 absence-kind worked, 3 paid
// minus overtime, 4 overtime, 5 paid) of every row to *accumulator in double
// precision; returns the sum truncated to whole hundredths, or *accumulator
// as it was when the report has no rows.
double sumWorkingHourRows(const WorkingHourReport &report, double *accumulator, int item);

// The legend item shown on body line j (from 2) of a block's legend lines:
// with overtime on items 2, 3, 4, 5; otherwise items 2 and 5.
int legendItemOfLine(int j, bool overtimeOn);
// The legend lines of a block: 4 with overtime on, else 2.
int legendLineCount(bool overtimeOn);

// Whether the OvertimeType setting, as it is now, turns overtime on.
bool overtimeSettingOn();

// Hundredths of an hour as hours with two decimals.
QString legendValueText(double hundredths);
