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

#include "core/employee.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "ui/reports/tdpreviewdialog.h"

// Helpers of the preview tests of the per-employee report kinds.

// An employee as the reports page hands a chosen one over: the ID alone.
inline Employee chosenEmployee(const std::string &id)
{
    Employee employee;
    employee.EmployeeID = id;
    return employee;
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
