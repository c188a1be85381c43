#pragma once

#include <QDateTime>

#include "services/ireporthelper.h"

class AttendanceReport;
class OvertimeRules;
class ScheduleCache;

// The reports of a station with its own database (stand-alone and server
// mode). Holds no state; every result depends on the arguments, the
// database and the settings UsingShift, OvertimeType, WeeklyOvertime and
// DailyOvertime. A null output gives RetExcept 2 before anything else; the
// reports fail with 256 as their assemblies do, and a department report
// keeps in out what was complete before a failure.
class ReportGenerator : public IReportHelper
{
public:
    void getEmployeeStatusReport(const int &deptId, std::vector<EmployeeStatus> *out) override;
    // An empty employee ID gives VKR_EMPLOYEE_ID_INVALID.
    void getAttendanceReportByEmployee(const std::string &employeeId, AttendanceReport *out, const tm *from,
                                       const tm *to) override;
    void getAttendanceReportByDepartment(const int &deptId, std::vector<AttendanceReport> *out,
                                         const tm *from, const tm *to) override;
    void getWorkingHourReportByEmployee(const std::string &employeeId, WorkingHourReport *out,
                                        const tm *from, const tm *to) override;
    void getWorkingHourReportByDepartment(const int &deptId, std::vector<WorkingHourReport> *out,
                                          const tm *from, const tm *to) override;
    void getShiftWorkingHourReportByEmployee(const std::string &employeeId, ShiftWorkingHourReport *out,
                                             const tm *from, const tm *to) override;
    // Employees whose events make no row are left out.
    void getShiftWorkingHourReportByDepartment(const int &deptId, std::vector<ShiftWorkingHourReport> *out,
                                               const tm *from, const tm *to) override;
    // An empty employee ID gives VKR_EMPLOYEE_ID_INVALID.
    void getScheduleReportByEmployee(const std::string &employeeId, ScheduleReport *out, const tm *from,
                                     const tm *to) override;
    void getScheduleReportByDepartment(const int &deptId, std::vector<ScheduleReport> *out, const tm *from,
                                       const tm *to) override;
    // The hours worked today, this week (from Monday) or this month up to
    // now (the wall clock's), in whole hundredths; 0 for any other period.
    // Every failure passes.
    float getWorkingHoursTotal(const std::string &employeeId, int period) override;
    void getDefaultShiftReportByEmployee(const std::string &employeeId, DefaultShiftReport *out) override;
    void getDefaultShiftReportByDepartment(const int &deptId, std::vector<DefaultShiftReport> *out) override;
    void getAbsenceReportByEmployee(const std::string &employeeId, AbsenceReport *out, const tm *from,
                                    const tm *to) override;
    void getAbsenceReportByDepartment(const int &deptId, std::vector<AbsenceReport> *out, const tm *from,
                                      const tm *to) override;
    void getIncorrectEventReportByEmployee(const std::string &employeeId, IncorrectEventReport *out,
                                           const tm *from, const tm *to, const int *kind) override;
    void getIncorrectEventReportByDepartment(const int &deptId, std::vector<IncorrectEventReport> *out,
                                             const tm *from, const tm *to, const int *kind) override;

    // getWorkingHoursTotal at the given instant instead of the clock's.
    float getWorkingHoursTotalAt(const std::string &employeeId, int period, const QDateTime &now);
    // The local start of a worked-hours period that ends at now: the first
    // moment (00:00:00) of today (0), of this week's Monday (1) or of this
    // month's first day (2).
    // False for any other period.
    static bool workingHoursPeriodStart(int period, const QDateTime &now, QDateTime *start);

    // One working-hour row per day of from..to from the attendance report's
    // rows, with the period's overtime on the last day, and the paid absence
    // hours per kind; the header is the attendance report's.
    static void buildWorkingHourRows(const AttendanceReport &attendance, WorkingHourReport *out,
                                     const tm *from, const tm *to);
    // The same with the settings read by the caller and the absence data
    // read through cache.
    static void buildWorkingHourRows(const AttendanceReport &attendance, WorkingHourReport *out,
                                     const tm *from, const tm *to, const OvertimeRules &rules,
                                     bool usingShifts, ScheduleCache &cache);
    // Paid hours per shift name of the valid, non-generated rows with a shift.
    static void buildShiftWorkingHourRows(const AttendanceReport &attendance, ShiftWorkingHourReport *out);
};

// The program-wide instance (the service holds no state).
IReportHelper *createReportGenerator();
