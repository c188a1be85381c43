/*
 * Makes the report export file. reportCsvBytes builds the whole file in memory: the period line
 * where the kind has one, the title, the kind's table from the writer callback, and the print
 * stamp. writeReportFile refuses unsuitable names first, then hands the bytes to writeReportBytes.
 * The other functions give the titles and the proposed file name, and add the extension.
 */
#include "ui/reports/reportexport.h"

#include <QDateTime>
#include <QDir>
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
        // Any kind not listed above, the shift working hour kind among them, gets this title.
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
    // Falls back to the documents folder when there is no desktop path or the folder does not
    // exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder + QStringLiteral("/report") + extension;
}

QString withReportExtension(const QString &name, const QString &extension)
{
    if (isSpecialFile(name))
        return name;
    // The test ignores case, so "Report.CSV" is kept as typed; a plain "report" becomes "report"
    // plus extension.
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
    // With "\n\n" as the ending, the next line follows an empty line.
    data << list.join(QLatin1Char(';')) << ends;
    list.clear();
}

// The whole export file, as its bytes.
QByteArray reportCsvBytes(int kind, const struct tm &from, const struct tm &to, const ReportCsvWriter &writer)
{
    // Made in memory and written whole: a failed write then tells the
    // system's reason, which a file written as the rows come loses.
    QByteArray bytes;
    {
        // The stream lives only in this block; its destructor flushes into bytes before bytes is
        // returned.
        QTextStream data(&bytes, QIODevice::WriteOnly);
        data.setEncoding(QStringConverter::Utf8);
        // The byte order mark lets spreadsheet programs read the file as UTF-8.
        data.setGenerateByteOrderMark(true);

        QStringList list;
        if (reportHasCsvPeriod(kind))
            writeListLine(data, list, reportCsvPeriod(from, to), "\n\n");
        writeListLine(data, list, reportCsvTitle(kind), "\n\n");
        // The writer gets an empty list, and what it leaves in the list is cleared before the
        // stamp.
        writer(&list, data);
        list.clear();
        const QString printedAt =
            reportLocale().toString(QDateTime::currentDateTime(), QStringLiteral("MMM dd yyyy hh:mm:ss AP"));
        writeListLine(data, list, tr("\nPrinted on ") + printedAt + QLatin1Char(','), "\n");
    }
    return bytes;
}

} // namespace

bool writeReportFile(const QString &path, int kind, const struct tm &from, const struct tm &to,
                     const ReportCsvWriter &writer, QString *error)
{
    // Checked before the report is built, so a refused name costs no work; writeReportBytes checks
    // again before writing.
    const QString refusal = reportFileRefusal(path);
    if (!refusal.isEmpty()) {
        *error = reportNotSavedText(path, refusal);
        return false;
    }
    *error = writeReportBytes(path, reportCsvBytes(kind, from, to, writer));
    return error->isEmpty();
}
