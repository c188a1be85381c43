#include "ui/reports/reportexport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/timehelpers.h"
#include "ui/reports/previewtext.h"
#include "ui/reports/reportfile.h"
#include "ui/reports/reportkind.h"

namespace {
using previewtext::tr;
} // namespace

QString reportCsvTitle(int kind)
{
    switch (kind) {
    case REPORT_EMPLOYEE_STATUS:
        return tr("EMPLOYEE STATUS REPORT,");
    case REPORT_EMPLOYEE_ATTENDANCE:
        return tr("EMPLOYEE ATTENDANCE REPORT,");
    case REPORT_EMPLOYEE_WORKING_HOUR:
        return tr("EMPLOYEE WORKING HOUR REPORT,");
    case REPORT_EMPLOYEE_SCHEDULE:
        return tr("EMPLOYEE SCHEDULE REPORT,");
    case REPORT_DEFAULT_SHIFT:
        return tr("DEFAULT SHIFT REPORT,");
    case REPORT_ABSENCE:
        return tr("ABSENCE REPORT,");
    case REPORT_LATE_COMER:
        return tr("LATE COMER REPORT,");
    case REPORT_EARLY_OUT:
        return tr("EARLY OUT REPORT,");
    default:
        return tr("SHIFT WORKING HOUR REPORT,");
    }
}

QString reportCsvPeriod(const struct tm &from, const struct tm &to)
{
    const QString format = QStringLiteral("MM/dd/yyyy");
    return tr("From ") + tmToQDateTime(from).toString(format) + tr(" To ") + tmToQDateTime(to).toString(format)
        + QLatin1Char(',');
}

bool reportHasCsvPeriod(int kind)
{
    return kind != REPORT_EMPLOYEE_STATUS && kind != REPORT_DEFAULT_SHIFT;
}

QString proposedReportFile(const QString &extension)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder + QStringLiteral("/report") + extension;
}

QString withReportExtension(const QString &name, const QString &extension)
{
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return name;
    return name + extension;
}

namespace {

// Writes the one-item list as the original export does: joined, then ends.
void writeListLine(QTextStream &data, QStringList &list, const QString &text, const char *ends)
{
    list.append(text);
    data << list.join(QLatin1Char(';')) << ends;
    list.clear();
}

// Writes the whole report to the open device; false when a write failed.
bool writeReportText(QFileDevice &file, int kind, const struct tm &from, const struct tm &to,
                     const ReportCsvWriter &writer)
{
    QTextStream data(&file);
    data.setEncoding(QStringConverter::Utf8);
    data.setGenerateByteOrderMark(true);

    QStringList list;
    if (reportHasCsvPeriod(kind))
        writeListLine(data, list, reportCsvPeriod(from, to), "\n\n");
    writeListLine(data, list, reportCsvTitle(kind), "\n\n");
    writer(&list, data);
    list.clear();
    const QString printedAt =
        reportLocale().toString(QDateTime::currentDateTime(), QStringLiteral("MMM dd yyyy hh:mm:ss AP"));
    writeListLine(data, list, tr("\nPrinted on ") + printedAt + QLatin1Char(','), "\n");

    data.flush();
    return data.status() == QTextStream::Ok && file.error() == QFileDevice::NoError && file.flush();
}

bool writeInPlace(const QString &path, int kind, const struct tm &from, const struct tm &to,
                  const ReportCsvWriter &writer, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = reportNotSavedText(path, file.errorString());
        return false;
    }
    if (!writeReportText(file, kind, from, to, writer)) {
        *error = reportNotSavedText(path, file.errorString());
        return false;
    }
    file.close();
    return true;
}

} // namespace

bool writeReportFile(const QString &path, int kind, const struct tm &from, const struct tm &to,
                     const ReportCsvWriter &writer, QString *error)
{
    if (isPipeOrSocket(path)) {
        *error = reportNotSavedText(path, pipeOrSocketReason());
        return false;
    }
    if (isSpecialFile(path))
        return writeInPlace(path, kind, from, to, writer, error);
    // The report goes to a new file beside the target, which takes the
    // target's name only once it is whole: a full disk or any other failure
    // leaves a file of that name as it was, and makes no empty one.
    // Binary mode: the file has LF line ends on every platform.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = reportNotSavedText(path, file.errorString());
        return false;
    }
    if (!writeReportText(file, kind, from, to, writer)) {
        // The reason is the write's; cancelling would forget it.
        *error = reportNotSavedText(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = reportNotSavedText(path, file.errorString());
        return false;
    }
    return true;
}
