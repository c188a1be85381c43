#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include "core/department.h"
#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"
#include "syntheticcompany.h"
#include "ui/reports/tdpreviewdialog.h"

// Helpers of the preview tests of the per-employee report kinds.

// An employee as the reports page hands a chosen one over: the ID alone.
inline Employee chosenEmployee(const std::string &id)
{
    Employee employee;
    employee.EmployeeID = id;
    return employee;
}

// A made-up company of 40 employees in 3 departments with shifts, rounding
// rules and absences over March 2023. Returns the ID of one of its
// departments for oneDepartment, else -1 (all employees).
inline int fillMarchCompany(bool oneDepartment)
{
    SyntheticCompanyOptions options;
    options.employees = 40;
    options.departments = 3;
    options.firstDay = QDate(2023, 3, 1);
    options.lastDay = QDate(2023, 3, 31);
    options.shifts = true;
    options.roundingRules = true;
    options.absences = true;
    fillSyntheticCompany(options);
    if (!oneDepartment)
        return -1;
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    return departments.empty() ? -1 : departments.front().ID;
}

// A report service double's failure: a database failure for the listed
// employees.
inline void failForListed(const std::vector<std::string> &failing, const std::string &employeeId)
{
    if (std::find(failing.begin(), failing.end(), employeeId) != failing.end())
        throw RetExcept(VKR_DB_FAILED);
}

// The UTF-8 text a kind's CSV writer writes: write(QStringList *, QTextStream &).
template <class Write>
QByteArray csvBodyOf(Write write)
{
    QByteArray bytes;
    {
        QTextStream data(&bytes);
        data.setEncoding(QStringConverter::Utf8);
        QStringList list;
        write(&list, data);
    }
    return bytes;
}

// Prints every page of the dialog to a PDF named fileName, in the
// screenshot folder when the test run has one (to be looked at), else in
// a temporary folder. True when every page was printed into a file.
inline bool printsEveryPageToPdf(TDPreviewDialog &dialog, const QString &fileName)
{
    QTemporaryDir folder;
    QString path = folder.filePath(fileName);
    const QString shots = qEnvironmentVariable("KESTRAVION_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        path = shots + "/" + fileName;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setFullPage(true);
    return dialog.printOn(printer) == dialog.pageCount && QFileInfo(path).size() > 0;
}
