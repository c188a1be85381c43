/*
 * Declares the report interface. Each report comes as a ByEmployee method that fills one record
 * and a ByDepartment method that fills a vector. Where a report covers time, its period is passed
 * as two local tm pointers. ReportGenerator implements the interface and passes most calls on to
 * each report's build functions.
 */
#pragma once

#include <ctime>
#include <string>
#include <vector>

class AbsenceReport;
class AttendanceReport;
class DefaultShiftReport;
class EmployeeStatus;
class IncorrectEventReport;
class ScheduleReport;
class ShiftWorkingHourReport;
class WorkingHourReport;

// The reports, one employee or one department selection at a time. deptId
// below 0 selects every active employee, 0 those without a department.
// Periods are local and include both ends. Hours are hundredths of an hour.
class IReportHelper
{
public:
    virtual ~IReportHelper() = default;

    // Status is the only report with no employee form, and it takes no period.
    virtual void getEmployeeStatusReport(const int &deptId, std::vector<EmployeeStatus> *out) = 0;
    // ReportGenerator checks the employee ID against the employee database before it builds this
    // report.
    virtual void getAttendanceReportByEmployee(const std::string &employeeId, AttendanceReport *out,
                                               const tm *from, const tm *to) = 0;
    virtual void getAttendanceReportByDepartment(const int &deptId, std::vector<AttendanceReport> *out,
                                                 const tm *from, const tm *to) = 0;
    // ReportGenerator builds these rows from an attendance report of the same period and applies
    // the overtime settings.
    virtual void getWorkingHourReportByEmployee(const std::string &employeeId, WorkingHourReport *out,
                                                const tm *from, const tm *to) = 0;
    virtual void getWorkingHourReportByDepartment(const int &deptId, std::vector<WorkingHourReport> *out,
                                                  const tm *from, const tm *to) = 0;
    // Hours split by shift, built from the employee's attendance report.
    virtual void getShiftWorkingHourReportByEmployee(const std::string &employeeId,
                                                     ShiftWorkingHourReport *out, const tm *from,
                                                     const tm *to) = 0;
    // ReportGenerator reads the shift list once per call and hands it to every employee's report.
    virtual void getShiftWorkingHourReportByDepartment(const int &deptId,
                                                       std::vector<ShiftWorkingHourReport> *out,
                                                       const tm *from, const tm *to) = 0;
    virtual void getScheduleReportByEmployee(const std::string &employeeId, ScheduleReport *out,
                                             const tm *from, const tm *to) = 0;
    virtual void getScheduleReportByDepartment(const int &deptId, std::vector<ScheduleReport> *out,
                                               const tm *from, const tm *to) = 0;
    // period: 0 today, 1 this week, 2 this month.
    virtual float getWorkingHoursTotal(const std::string &employeeId, int period) = 0;
    // The default-shift reports take no period.
    virtual void getDefaultShiftReportByEmployee(const std::string &employeeId, DefaultShiftReport *out) = 0;
    virtual void getDefaultShiftReportByDepartment(const int &deptId, std::vector<DefaultShiftReport> *out) = 0;
    virtual void getAbsenceReportByEmployee(const std::string &employeeId, AbsenceReport *out,
                                            const tm *from, const tm *to) = 0;
    virtual void getAbsenceReportByDepartment(const int &deptId, std::vector<AbsenceReport> *out,
                                              const tm *from, const tm *to) = 0;
    // kind: 0 late comers, 1 early outs.
    virtual void getIncorrectEventReportByEmployee(const std::string &employeeId, IncorrectEventReport *out,
                                                   const tm *from, const tm *to, const int *kind) = 0;
    // kind must not be null; a null kind fails with RetExcept 2 before anything is read.
    virtual void getIncorrectEventReportByDepartment(const int &deptId,
                                                     std::vector<IncorrectEventReport> *out,
                                                     const tm *from, const tm *to, const int *kind) = 0;
};
