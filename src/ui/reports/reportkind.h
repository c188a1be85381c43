#pragma once

#include <QLocale>
#include <QString>

// The report kinds, as the reports page, the preview and the report service
// number them.
enum ReportKind {
    REPORT_EMPLOYEE_STATUS = 0,
    REPORT_EMPLOYEE_ATTENDANCE = 1,
    REPORT_EMPLOYEE_WORKING_HOUR = 2,
    REPORT_EMPLOYEE_SCHEDULE = 3,
    REPORT_DEFAULT_SHIFT = 4,
    REPORT_ABSENCE = 5,
    REPORT_LATE_COMER = 6,
    REPORT_EARLY_OUT = 7,
    REPORT_SHIFT_WORKING_HOUR = 8,
};

// The locale report dates and times are written in: the one the Language
// setting names, the C locale for "system" and "default".
QLocale reportLocale();

// The UsingShift setting as it is now.
bool usingShiftSetting();

// Report hours are whole hundredths of an hour: 1234.9 gives "12.34".
QString hundredthsText(double hundredths);
