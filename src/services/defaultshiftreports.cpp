/*
 * Reads default weekly shift rows from storage and turns them into reports inside
 * withReportFailure: one report for a single employee, or one per employee of a department
 * selection.
 */
#include "services/defaultshiftreports.h"

#include "core/employeeshift.h"
#include "services/employeegroups.h"
#include "services/argumentchecks.h"
#include "services/reportfailure.h"
#include "storage/shiftdayqueries.h"

void buildDefaultShiftReportOfEmployee(const std::string &employeeId, DefaultShiftReport *out)
{
    requireOut(out);
    withReportFailure([&] {
        std::vector<EmployeeShift> rows;
        selectDefaultShiftsOfEmployee(employeeId, &rows);
        out->build(rows);
    });
}

void buildDefaultShiftReportsOfDepartment(const int &deptId, std::vector<DefaultShiftReport> *out)
{
    requireOut(out);
    withReportFailure([&] {
        std::vector<EmployeeShift> rows;
        selectDefaultShiftsOfDepartment(deptId, &rows);
        // Runs are cut at each change of EmployeeID, so an employee gets a single report only if
        // the query returns rows ordered by employee.
        forEachEmployeeGroup(rows, [&](const std::string &, std::vector<EmployeeShift> &group) {
            DefaultShiftReport report;
            report.build(group);
            if (!report.Shifts.empty())
                out->push_back(std::move(report));
        });
    });
}
