/*
 * Computes the working-hour legend. rowQuantity picks the quantity one day row contributes to an
 * item, sumWorkingHourRows totals it over the rows, and paidHoursLegendItem adds the stored
 * exception paid total where the item needs it. The remaining functions map body lines to items
 * and format hundredths as hours.
 */
#include "ui/reports/workinghourlegend.h"

#include <cmath>
#include <mutex>

#include "core/settings.h"
#include "services/workinghourreport.h"
#include "ui/reports/previewtext.h"

namespace {

using previewtext::tr;

double rowQuantity(const WorkingHourRow &row, int item)
{
    switch (item) {
    case LEGEND_WORKING_HOURS:
        return row.WorkingHours;
    case LEGEND_EXCEPTION_WORKING_HOURS:
        return row.ExceptionWorkingHours;
    case LEGEND_REGULAR_PAID_HOURS:
        return row.PaidHours - row.OvertimeHours;
    case LEGEND_OVERTIME_PAID_HOURS:
        return row.OvertimeHours;
    // Item 5 and any other item number take the row's full paid hours.
    default:
        return row.PaidHours;
    }
}

} // namespace

bool overtimeSettingOn()
{
    // overtimeType is read under the recursive settings mutex; any non-zero value counts as on.
    std::lock_guard<std::recursive_mutex> lock(settingsMutex());
    return overtimeType != 0;
}

double sumWorkingHourRows(const WorkingHourReport &report, double *accumulator, int item)
{
    // With no rows the accumulator is returned untruncated; otherwise the running total, including
    // its start value, is truncated: rows of 100.6 and 50.6 give 151.
    if (report.Rows.empty())
        return *accumulator;
    for (const WorkingHourRow &row : report.Rows)
        *accumulator += rowQuantity(row, item);
    return std::trunc(*accumulator);
}

void paidHoursLegendItem(int item, double *value, const WorkingHourReport &report, QString *label)
{
    double sum = 0;
    switch (item) {
    case LEGEND_WORKING_HOURS:
    case LEGEND_EXCEPTION_WORKING_HOURS:
        *value = sumWorkingHourRows(report, &sum, item);
        return;
    case LEGEND_EXCEPTION_PAID_HOURS:
        *label = tr("Total Exception Paid Hours (3)");
        *value = report.TotalExceptionPaidHours;
        return;
    case LEGEND_REGULAR_PAID_HOURS:
        *label = tr("Regular Paid Hours (4)");
        *value = sumWorkingHourRows(report, &sum, item) + report.TotalExceptionPaidHours;
        return;
    case LEGEND_OVERTIME_PAID_HOURS:
        *label = tr("Overtime Paid Hours (5)");
        *value = sumWorkingHourRows(report, &sum, item);
        return;
    default:
        *label = tr("Total Paid Hours: (1) + (2) + (3)");
        // The suffix follows the setting read now, while the legend's line count follows the
        // overtimeOn its callers pass.
        if (overtimeSettingOn())
            *label += tr(" = (4) + (5)");
        *value = sumWorkingHourRows(report, &sum, LEGEND_TOTAL_PAID_HOURS) + report.TotalExceptionPaidHours;
        return;
    }
}

int legendLineCount(bool overtimeOn)
{
    return overtimeOn ? 4 : 2;
}

int legendItemOfLine(int j, bool overtimeOn)
{
    // Without overtime, j 2 stays item 2 and j 3 becomes item 5; with overtime j is returned
    // unchanged.
    if (!overtimeOn && j == legendLineCount(overtimeOn) + 1)
        return LEGEND_TOTAL_PAID_HOURS;
    return j;
}

QString legendValueText(double hundredths)
{
    // 1234 hundredths give "12.34".
    return QString::number(hundredths / 100.0, 'f', 2);
}
