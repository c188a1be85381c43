#pragma once

#include <string>
#include <vector>

#include <QString>

#include "services/exchangesort.h"

// The order of the per-employee report lists (kinds 1 to 8): ascending by
// department name, then employee name, compared as UTF-16 code units with
// the reports' exchange sort; then grouped: every report that follows one of
// the same department loses its department name, so only the first report
// of a department names it. Report is any type with the ReportHeader fields.
template <class Report>
void sortAndGroupByDepartment(std::vector<Report> &reports)
{
    struct Key
    {
        QString department;
        QString employee;
    };
    std::vector<Key> keys;
    keys.reserve(reports.size());
    for (const Report &report : reports)
        keys.push_back({QString::fromStdString(report.DeptName), QString::fromStdString(report.EmployeeName)});
    exchangeSortByKeys(reports, std::move(keys), [](const Key &a, const Key &b) {
        return a.department > b.department || (a.department == b.department && a.employee > b.employee);
    });

    std::string previous;
    for (Report &report : reports) {
        if (report.DeptName != previous)
            previous = report.DeptName;
        else
            report.DeptName.clear();
    }
}
