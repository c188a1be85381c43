#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "ui/common/filedialogs.h"
#include "core/settings.h"
#include "csvreader.h"
#include "messageboxrecorder.h"
#include "reportfixture.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/reports/csvcell.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportdesktop.h"
#include "ui/reports/reportexport.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/statusreport.h"
#include "ui/reports/tdpreviewdialog.h"

namespace {

// The report service with fixed status rows.
class FixedStatusService : public ReportGenerator
{
public:
    std::vector<EmployeeStatus> rows;
    void getEmployeeStatusReport(const int &, std::vector<EmployeeStatus> *out) override
    {
        out->insert(out->end(), rows.begin(), rows.end());
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file without its closing "Printed on" line, whose time moves on.
QByteArray withoutPrintedOn(const QByteArray &bytes)
{
    const qsizetype at = bytes.lastIndexOf("\nPrinted on ");
    return at < 0 ? bytes : bytes.left(at);
}

struct tm noPeriod()
{
    return makeTm(2015, 3, 1);
}

} // namespace

class ReportExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cellEncoder_data();
    void cellEncoder();
    void statusExportWholeFile();
    void hostileNamesStayInTheirCells_data();
    void hostileNamesStayInTheirCells();
    void periodLineOfOtherKinds();
    void closingLineFollowsTheReportLocale();
    void excelWritesTheSameText();
    void cancelWritesNothing();
    void unwritableFileShowsError();
    void unopenedFileIsToldByName();
    void missingExtensionIsAppended_data();
    void missingExtensionIsAppended();

private:
    QString exportTo(TDPreviewDialog &dialog, const QString &chosen, const QString &extension);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_folder;
    QList<QUrl> m_opened;
    QStringList m_proposed;
};

void ReportExportTest::initTestCase()
{
    setMode(APP_MODE_STANDALONE);
}

void ReportExportTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_opened.clear();
    m_proposed.clear();
    // Each test starts with a desktop that opens every file.
    setOpenUrlFunction([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void ReportExportTest::cleanup()
{
    setSaveFileDialog({});
    m_folder.reset();
    m_db.reset();
}

QString ReportExportTest::exportTo(TDPreviewDialog &dialog, const QString &chosen, const QString &extension)
{
    setSaveFileDialog([this, chosen](QWidget *, const QString &caption, const QString &proposed,
                                     const QString &filter) {
        m_proposed << caption << proposed << filter;
        return chosen;
    });
    dialog.generateReport(extension == ".csv" ? "Export CSV" : "Export Excel", extension);
    return chosen;
}

void ReportExportTest::cellEncoder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("cell");
    QTest::newRow("plain") << "Ada Lovelace" << "Ada Lovelace";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("formula") << "=SUM(A1:A9)" << "'=SUM(A1:A9)";
    QTest::newRow("plus") << "+12" << "'+12";
    QTest::newRow("minus") << "-12" << "'-12";
    QTest::newRow("at") << "@cmd" << "'@cmd";
    QTest::newRow("tab") << "\tx" << "'\tx";
    QTest::newRow("carriage return") << "\rx" << "\"'\rx\"";
    QTest::newRow("comma") << "Smith, Jo" << "\"Smith, Jo\"";
    QTest::newRow("quote") << "Jo \"JJ\" Li" << "\"Jo \"\"JJ\"\" Li\"";
    QTest::newRow("line feed") << "two\nlines" << "\"two\nlines\"";
    QTest::newRow("formula with comma") << "=A1,B1" << "\"'=A1,B1\"";
    QTest::newRow("inner equals sign") << "a=b" << "a=b";
}

void ReportExportTest::cellEncoder()
{
    QFETCH(QString, stored);
    QFETCH(QString, cell);
    QCOMPARE(csvStoredCell(stored), cell);
}

void ReportExportTest::statusExportWholeFile()
{
    storeNamedEmployee("E1", "Ada", "Lovelace");
    storeNamedEmployee("E2", "Alan", "Turing");
    storeNamedEmployee("E3", "Grace", "Hopper");
    storeCheck("E1", makeTm(2023, 3, 6, 8, 0, 5), 0);
    storeCheck("E2", makeTm(2023, 3, 6, 8, 10), 0);
    storeCheck("E2", makeTm(2023, 3, 6, 17, 30), 1);

    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    const QString path = exportTo(dialog, m_folder->filePath("status.csv"), ".csv");
    const QByteArray bytes = readAll(path);
    const QByteArray expected = "\xEF\xBB\xBF"
                                "EMPLOYEE STATUS REPORT,\n"
                                "\n"
                                "Index,ID,Full Name,Status,Date/Time,\n"
                                " 1,E1,Ada Lovelace,In,03/06/2023 08:00:05 AM,\n"
                                " 2,E2,Alan Turing,Out,03/06/2023 05:30:00 PM,\n"
                                " 3,E3,Grace Hopper,Out,-,\n";
    QCOMPARE(withoutPrintedOn(bytes), expected);
    const QByteArray closing = bytes.mid(expected.size());
    QVERIFY2(QRegularExpression("^\nPrinted on [A-Z][a-z]{2} \\d\\d \\d{4} \\d\\d:\\d\\d:\\d\\d [AP]M,\n$")
                 .match(QString::fromUtf8(closing))
                 .hasMatch(),
             closing.constData());
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(m_proposed.at(0), QString("Export CSV"));
    QVERIFY(m_proposed.at(1).endsWith("/report.csv"));
    QCOMPARE(m_proposed.at(2), QString("(*.csv)"));
}

void ReportExportTest::hostileNamesStayInTheirCells_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("shownId");
    QTest::addColumn<QString>("shownName");
    QTest::newRow("formula name") << "E1" << "=HYPERLINK(\"x\")" << "E1" << "'=HYPERLINK(\"x\") Last";
    QTest::newRow("formula id") << "+1+1" << "Ann" << "'+1+1" << "Ann Last";
    QTest::newRow("minus id") << "-42" << "Ann" << "'-42" << "Ann Last";
    QTest::newRow("at name") << "E2" << "@SUM(A1)" << "E2" << "'@SUM(A1) Last";
    QTest::newRow("comma in name") << "E3" << "Smith, Jo" << "E3" << "Smith, Jo Last";
    QTest::newRow("quote in name") << "E4" << "Jo \"JJ\"" << "E4" << "Jo \"JJ\" Last";
    QTest::newRow("line feed in id") << "E5\nE6" << "Ann" << "E5\nE6" << "Ann Last";
    QTest::newRow("tab name") << "E7" << "\tAnn" << "E7" << "'\tAnn Last";
}

void ReportExportTest::hostileNamesStayInTheirCells()
{
    QFETCH(QString, id);
    QFETCH(QString, first);
    QFETCH(QString, shownId);
    QFETCH(QString, shownName);
    FixedStatusService service;
    service.rows = {statusRow("E0", "Clean", "Row", 0, makeTm(2023, 3, 6, 9)),
                    statusRow(id.toStdString(), first.toStdString(), "Last", 1, makeTm(2023, 3, 6, 10))};
    ScopedReportService scoped(&service);
    CustomModel model(nullptr, -1, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);

    QByteArray bytes;
    {
        QTextStream data(&bytes);
        data.setEncoding(QStringConverter::Utf8);
        QStringList list;
        writeStatusCsv(&list, data, model);
    }
    const CsvReadResult read = readCsv(bytes);
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.records.size(), 3);
    for (const QStringList &record : read.records)
        QCOMPARE(record.size(), 6); // five cells, each followed by a comma
    QCOMPARE(read.records.at(2).mid(0, 5), (QStringList{" 2", shownId, shownName, "Out", "03/06/2023 10:00:00 AM"}));
    // The clean row is written as it is.
    QCOMPARE(read.records.at(1).mid(0, 5), (QStringList{" 1", "E0", "Clean Row", "In", "03/06/2023 09:00:00 AM"}));
}

void ReportExportTest::periodLineOfOtherKinds()
{
    const QString path = m_folder->filePath("attendance.csv");
    QString error;
    const ReportCsvWriter nothing = [](QStringList *, QTextStream &) {};
    QVERIFY(writeReportFile(path, REPORT_EMPLOYEE_ATTENDANCE, makeTm(2015, 3, 1),
                            makeTm(2015, 3, 31, 23, 59, 59), nothing, &error));
    QVERIFY(readAll(path).startsWith("\xEF\xBB\xBF"
                                     "From 03/01/2015 To 03/31/2015,\n\nEMPLOYEE ATTENDANCE REPORT,\n\n\nPrinted on "));
    QVERIFY(writeReportFile(path, REPORT_DEFAULT_SHIFT, makeTm(2015, 3, 1), makeTm(2015, 3, 31), nothing, &error));
    QVERIFY(readAll(path).startsWith("\xEF\xBB\xBF"
                                     "DEFAULT SHIFT REPORT,\n\n\nPrinted on "));
}

void ReportExportTest::closingLineFollowsTheReportLocale()
{
    {
        QMutexLocker lock(&settingsMutex());
        language = QStringLiteral("de_DE");
    }
    const QString path = m_folder->filePath("de.csv");
    QString error;
    const bool written = writeReportFile(path, REPORT_EMPLOYEE_ATTENDANCE, makeTm(2015, 3, 1),
                                         makeTm(2015, 3, 31), [](QStringList *, QTextStream &) {}, &error);
    {
        QMutexLocker lock(&settingsMutex());
        language = QStringLiteral("system");
    }
    QVERIFY(written);
    const QString text = QString::fromUtf8(readAll(path));
    // The period stays numeric month/day/year; the closing month is German.
    QVERIFY(text.contains("From 03/01/2015 To 03/31/2015,"));
    const QString month = QLocale(QLocale::German, QLocale::Germany).toString(QDate::currentDate(), "MMM");
    QVERIFY2(text.contains("\nPrinted on " + month + " "), qPrintable(text));
}

void ReportExportTest::excelWritesTheSameText()
{
    storeNamedEmployee("E1", "Ada", "Lovelace");
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    const QString csv = exportTo(dialog, m_folder->filePath("same.csv"), ".csv");
    const QString xls = exportTo(dialog, m_folder->filePath("same.xls"), ".xls");
    QCOMPARE(withoutPrintedOn(readAll(xls)), withoutPrintedOn(readAll(csv)));
    QCOMPARE(m_proposed.at(3), QString("Export Excel"));
    QVERIFY(m_proposed.at(4).endsWith("/report.xls"));
    QCOMPARE(m_proposed.at(5), QString("(*.xls)"));
}

void ReportExportTest::cancelWritesNothing()
{
    storeNamedEmployee("E1", "Ada", "Lovelace");
    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    exportTo(dialog, QString(), ".csv");
    QVERIFY(m_opened.isEmpty());
    QVERIFY(boxes.requests().isEmpty());
    QVERIFY(QDir(m_folder->path()).isEmpty());
}

void ReportExportTest::unwritableFileShowsError()
{
    storeNamedEmployee("E1", "Ada", "Lovelace");
    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    exportTo(dialog, m_folder->filePath("missing-folder/report.csv"), ".csv");
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    QCOMPARE(boxes.requests().front().icon, QMessageBox::Critical);
    QVERIFY(!boxes.requests().front().text.isEmpty());

    // A full disk: the file opens, the writes fail.
    if (QFile::exists("/dev/full")) {
        QString error;
        QVERIFY(!writeReportFile("/dev/full", REPORT_EMPLOYEE_STATUS, noPeriod(), noPeriod(),
                                 [](QStringList *, QTextStream &) {}, &error));
        QVERIFY(!error.isEmpty());
    }
}

// A desktop with no program for the file: the file is written all the same,
// and the user learns where it is instead of seeing nothing.
void ReportExportTest::unopenedFileIsToldByName()
{
    storeNamedEmployee("E1", "Ada", "Lovelace");
    setOpenUrlFunction([](const QUrl &) { return false; });
    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    const QString written = exportTo(dialog, m_folder->filePath("status.csv"), ".csv");
    QVERIFY(readAll(written).contains("Lovelace"));
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Export CSV"));
    QVERIFY(boxes.requests().front().text.contains(QDir::toNativeSeparators(written)));
}

void ReportExportTest::missingExtensionIsAppended_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "out" << ".csv" << "out.csv";
    QTest::newRow("other extension") << "out.txt" << ".xls" << "out.txt.xls";
    QTest::newRow("csv kept") << "out.csv" << ".csv" << "out.csv";
    QTest::newRow("xls kept for csv") << "out.xls" << ".csv" << "out.xls";
    QTest::newRow("upper case kept") << "OUT.CSV" << ".csv" << "OUT.CSV";
}

void ReportExportTest::missingExtensionIsAppended()
{
    QFETCH(QString, chosen);
    QFETCH(QString, extension);
    QFETCH(QString, written);
    storeNamedEmployee("E1", "Ada", "Lovelace");
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    exportTo(dialog, m_folder->filePath(chosen), extension);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_folder->filePath(written))});
}

QTEST_MAIN(ReportExportTest)
#include "tst_reportexport.moc"
