/*
 * Implements the report interface. Most methods check their arguments and pass the work to each
 * report's build functions. The working-hour and shift-working-hour reports are put together here
 * from attendance reports. The department forms build one report per employee in a loop, reading
 * shared data such as absence kinds, overtime settings and the shift list only once.
 * getWorkingHoursTotal takes a period start from the wall clock and sums an attendance report over
 * it. One static instance serves every caller.
 */
#include "services/reportgenerator.h"

#include <vector>

#include "core/eventpump.h"
#include "core/exception.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "core/wallclock.h"
#include "services/argumentchecks.h"
#include "services/attendancereport.h"
#include "services/attendancereports.h"
#include "services/datainterfaces.h"
#include "services/defaultshiftreports.h"
#include "services/incorrecteventreports.h"
#include "services/overtime.h"
#include "services/reportfailure.h"
#include "services/schedulecache.h"
#include "services/schedulereports.h"
#include "services/shiftsetting.h"
#include "services/shiftworkinghourreport.h"
#include "services/workinghourreport.h"
#include "storage/reportqueries.h"
#include "storage/shiftstorage.h"

void ReportGenerator::getEmployeeStatusReport(const int &deptId, std::vector<EmployeeStatus> *out)
{
    // Only out is checked here; the department selection is passed on unchanged.
    requireOut(out);
    selectEmployeeStatuses(deptId, out);
}

void ReportGenerator::getAttendanceReportByEmployee(const std::string &employeeId, AttendanceReport *out,
                                                    const tm *from, const tm *to)
{
    requireOut(out);
    // The returned int is not used, so only a thrown RetExcept stops the report here, before any
    // events are read.
    employeeDB->checkEmployeeId(employeeId);
    buildAttendanceReportOfEmployee(employeeId, out, from, to);
}

void ReportGenerator::getAttendanceReportByDepartment(const int &deptId, std::vector<AttendanceReport> *out,
                                                      const tm *from, const tm *to)
{
    // The argument checks are left to the build function.
    buildAttendanceReportsOfDepartment(deptId, out, from, to);
}

void ReportGenerator::getWorkingHourReportByEmployee(const std::string &employeeId, WorkingHourReport *out,
                                                     const tm *from, const tm *to)
{
    requireReportArguments(out, from, to);
    // One cache serves both steps, so the schedule data loaded for the attendance build is reused
    // by buildWorkingHourRows.
    ScheduleCache cache;
    AttendanceReport attendance;
    buildAttendanceReportOfEmployee(cache, employeeId, &attendance, from, to);
    buildWorkingHourRows(attendance, out, from, to, OvertimeRules::fromSettings(), isUsingShift(), cache);
}

void ReportGenerator::getWorkingHourReportByDepartment(const int &deptId, std::vector<WorkingHourReport> *out,
                                                       const tm *from, const tm *to)
{
    requireReportArguments(out, from, to);
    ScheduleCache cache;
    std::vector<AttendanceReport> attendances;
    buildAttendanceReportsOfDepartment(cache, deptId, &attendances, from, to);
    // One reading of the absence kinds and the settings for every employee.
    const std::vector<Exception> &kinds = cache.absenceKinds();
    const OvertimeRules rules = OvertimeRules::fromSettings();
    const bool usingShifts = isUsingShift();
    EventPump pump;
    for (const AttendanceReport &attendance : attendances) {
        // Each report is built with the absence kinds read once above, so every employee's report
        // sees the same list.
        WorkingHourReport report(kinds);
        buildWorkingHourRows(attendance, &report, from, to, rules, usingShifts, cache);
        // Each finished report is pushed before the next one starts, so out keeps the earlier
        // reports if a later employee throws.
        out->push_back(std::move(report));
        pump.processEvents();
    }
}

void ReportGenerator::getShiftWorkingHourReportByEmployee(const std::string &employeeId,
                                                          ShiftWorkingHourReport *out, const tm *from,
                                                          const tm *to)
{
    // No schedule cache here, because the shift rows are built from the attendance report alone.
    requireReportArguments(out, from, to);
    AttendanceReport attendance;
    buildAttendanceReportOfEmployee(employeeId, &attendance, from, to);
    buildShiftWorkingHourRows(attendance, out);
}

void ReportGenerator::getShiftWorkingHourReportByDepartment(const int &deptId,
                                                            std::vector<ShiftWorkingHourReport> *out,
                                                            const tm *from, const tm *to)
{
    requireReportArguments(out, from, to);
    std::vector<AttendanceReport> attendances;
    buildAttendanceReportsOfDepartment(deptId, &attendances, from, to);
    std::vector<Shift> shifts;
    // The shift list is read once and handed to every employee's report.
    selectShifts(&shifts);
    EventPump pump;
    for (const AttendanceReport &attendance : attendances) {
        ShiftWorkingHourReport report(shifts);
        buildShiftWorkingHourRows(attendance, &report);
        // A report whose EmployeeID is still empty after building is not added.
        if (!report.EmployeeID.empty())
            out->push_back(std::move(report));
        pump.processEvents();
    }
}

void ReportGenerator::getScheduleReportByEmployee(const std::string &employeeId, ScheduleReport *out,
                                                  const tm *from, const tm *to)
{
    requireOut(out);
    // The check works as in getAttendanceReportByEmployee: its result is not used, and only a
    // throw stops the report.
    employeeDB->checkEmployeeId(employeeId);
    buildScheduleReportOfEmployee(employeeId, out, from, to);
}

void ReportGenerator::getScheduleReportByDepartment(const int &deptId, std::vector<ScheduleReport> *out,
                                                    const tm *from, const tm *to)
{
    buildScheduleReportsOfDepartment(deptId, out, from, to);
}

float ReportGenerator::getWorkingHoursTotal(const std::string &employeeId, int period)
{
    // The wall clock is read once here; because getWorkingHoursTotalAt takes now as a parameter,
    // the period logic can run for any instant.
    return getWorkingHoursTotalAt(employeeId, period, QDateTime::fromSecsSinceEpoch(wallClockSecs()));
}

float ReportGenerator::getWorkingHoursTotalAt(const std::string &employeeId, int period, const QDateTime &now)
{
    QDateTime start;
    // An unknown period gives 0 hours without reading anything.
    if (!workingHoursPeriodStart(period, now, &start))
        return 0.0f;
    // Local times with the pass of their instants: a check-out just stored
    // in the hour repeated when daylight saving ends lies at now, not after.
    const tm from = toLocalTm(qDateTimeToTm(start.toUTC()));
    const tm to = toLocalTm(qDateTimeToTm(now.toUTC()));
    AttendanceReport report;
    // Going through getAttendanceReportByEmployee means the employee check also applies to this
    // total.
    getAttendanceReportByEmployee(employeeId, &report, &from, &to);
    // The total is narrowed to float, still in hundredths of an hour as the interface uses.
    return float(report.totalHours());
}

bool ReportGenerator::workingHoursPeriodStart(int period, const QDateTime &now, QDateTime *start)
{
    const QDate today = now.date();
    QDate first;
    switch (period) {
    case 0:
        first = today;
        break;
    case 1:
        // Weeks start on Monday; on a Thursday (dayOfWeek 4), first is today minus 3 days.
        first = today.addDays(1 - today.dayOfWeek());
        break;
    case 2:
        // The first day of the current month.
        first = QDate(today.year(), today.month(), 1);
        break;
    default:
        return false;
    }
    // The day's first moment: 00:00 unless a clock change skips it.
    *start = first.startOfDay();
    return true;
}

void ReportGenerator::getDefaultShiftReportByEmployee(const std::string &employeeId, DefaultShiftReport *out)
{
    buildDefaultShiftReportOfEmployee(employeeId, out);
}

void ReportGenerator::getDefaultShiftReportByDepartment(const int &deptId, std::vector<DefaultShiftReport> *out)
{
    buildDefaultShiftReportsOfDepartment(deptId, out);
}

void ReportGenerator::getAbsenceReportByEmployee(const std::string &employeeId, AbsenceReport *out,
                                                 const tm *from, const tm *to)
{
    buildAbsenceReportOfEmployee(employeeId, out, from, to);
}

void ReportGenerator::getAbsenceReportByDepartment(const int &deptId, std::vector<AbsenceReport> *out,
                                                   const tm *from, const tm *to)
{
    buildAbsenceReportsOfDepartment(deptId, out, from, to);
}

void ReportGenerator::getIncorrectEventReportByEmployee(const std::string &employeeId, IncorrectEventReport *out,
                                                        const tm *from, const tm *to, const int *kind)
{
    buildIncorrectEventReportOfEmployee(employeeId, out, from, to, kind);
}

void ReportGenerator::getIncorrectEventReportByDepartment(const int &deptId,
                                                          std::vector<IncorrectEventReport> *out,
                                                          const tm *from, const tm *to, const int *kind)
{
    buildIncorrectEventReportsOfDepartment(deptId, out, from, to, kind);
}

IReportHelper *createReportGenerator()
{
    // A function-local static, created on the first call and shared by every caller after it.
    static ReportGenerator instance;
    return &instance;
}
