#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/employee.h"

// The fetch of the report kinds 1 to 8 from the preview's selection: one
// by-department call when a department was chosen (0 and up) or no employee
// was, with a negative ID meaning every department; otherwise one
// by-employee call per chosen employee, in list order, each report appended
// as it comes. A failure leaves the reports fetched before it in the list.
//
//     byDepartment(int deptId, std::vector<Report> &reports)
//     byEmployee(const std::string &employeeId, Report &report)
//     makeReport() -> Report, an empty report to fill
//     keep(const Report &) -> bool, whether a by-employee report is appended
template <class Report, class ByDepartment, class ByEmployee, class MakeReport, class Keep>
void fetchReportsOfSelection(int departmentId, const std::vector<Employee> &employees,
                             std::vector<Report> &reports, ByDepartment byDepartment, ByEmployee byEmployee,
                             MakeReport makeReport, Keep keep)
{
    if (departmentId >= 0 || employees.empty()) {
        byDepartment(departmentId < 0 ? -1 : departmentId, reports);
        return;
    }
    for (const Employee &employee : employees) {
        Report report = makeReport();
        byEmployee(employee.EmployeeID, report);
        if (keep(report))
            reports.push_back(std::move(report));
    }
}

// The same, appending every by-employee report.
template <class Report, class ByDepartment, class ByEmployee, class MakeReport>
void fetchReportsOfSelection(int departmentId, const std::vector<Employee> &employees,
                             std::vector<Report> &reports, ByDepartment byDepartment, ByEmployee byEmployee,
                             MakeReport makeReport)
{
    fetchReportsOfSelection(departmentId, employees, reports, byDepartment, byEmployee, makeReport,
                            [](const Report &) { return true; });
}
