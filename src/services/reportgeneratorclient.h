/*
 * Declares the report helper used in client mode. It overrides the interface's report methods,
 * answers the worked-hours total from cached values and refuses the rest by throwing. It has no
 * members of its own, so the one shared instance from createReportGeneratorClient serves the whole
 * program.
 */
#pragma once

#include "services/ireporthelper.h"

// Reports on a client station: only the worked-hours totals of the last
// check-in reply. Every report needs the server's database and is refused
// with VKR_NOT_AVAILABLE_IN_CLIENT.
class ReportGeneratorClient : public IReportHelper
{
public:
    // Like every report declared below, this throws unconditionally. deptId and out are never
    // read, so a null out raises VKR_NOT_AVAILABLE_IN_CLIENT rather than the RetExcept 2 of the
    // database-backed generator.
    void getEmployeeStatusReport(const int &deptId, std::vector<EmployeeStatus> *out) override;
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
    void getShiftWorkingHourReportByDepartment(const int &deptId, std::vector<ShiftWorkingHourReport> *out,
                                               const tm *from, const tm *to) override;
    void getScheduleReportByEmployee(const std::string &employeeId, ScheduleReport *out, const tm *from,
                                     const tm *to) override;
    void getScheduleReportByDepartment(const int &deptId, std::vector<ScheduleReport> *out, const tm *from,
                                       const tm *to) override;
    // The cached total of period 0 (today), 1 (week) or 2 (month); 0 for any
    // other period. The employee is the one of the last check-in.
    float getWorkingHoursTotal(const std::string &employeeId, int period) override;
    // Also refused, though it takes no period: default shifts are a report like the others.
    void getDefaultShiftReportByEmployee(const std::string &employeeId, DefaultShiftReport *out) override;
    void getDefaultShiftReportByDepartment(const int &deptId, std::vector<DefaultShiftReport> *out) override;
    void getAbsenceReportByEmployee(const std::string &employeeId, AbsenceReport *out, const tm *from,
                                    const tm *to) override;
    void getAbsenceReportByDepartment(const int &deptId, std::vector<AbsenceReport> *out, const tm *from,
                                      const tm *to) override;
    // The kind filter is ignored like the period; the call throws before any argument is read.
    void getIncorrectEventReportByEmployee(const std::string &employeeId, IncorrectEventReport *out,
                                           const tm *from, const tm *to, const int *kind) override;
    void getIncorrectEventReportByDepartment(const int &deptId, std::vector<IncorrectEventReport> *out,
                                             const tm *from, const tm *to, const int *kind) override;
};

// Returns the single static instance, which the factory registers for APP_MODE_CLIENT.
IReportHelper *createReportGeneratorClient();
