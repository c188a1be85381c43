#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ui/common/filedialogs.h"
#include "core/settings.h"
#include "csvreader.h"
#include "databasestate.h"
#include "filemodes.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "owndatafiles.h"
#include "privatetmpfs.h"
#include "reportfixture.h"
#include "storage/connectionpool.h"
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

// A tmpfs of this process's own, for a full disk; tmpfsProblem says why
// there is none.
QString tmpfsFolder;
QString tmpfsProblem;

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

// Reads a named pipe after a few seconds, should a writer still wait to open
// it, so a test of a writer that waits for a reader ends all the same.
class LateReader
{
public:
    explicit LateReader(const QString &path)
        : m_path(QFile::encodeName(path))
        , m_thread([this] { run(); })
    {
    }
    ~LateReader()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    bool wasNeeded() const { return m_needed; }

private:
    void run()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_stopped; }))
                return;
        }
        m_needed = true;
        const int fd = ::open(m_path.constData(), O_RDONLY);
        if (fd < 0)
            return;
        char buffer[4096];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    std::atomic<bool> m_needed{false};
    std::thread m_thread;
};

// A listening local socket at path; -1 when none could be made.
int listenAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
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
    void fullDiskLeavesTheFileAsItWas_data();
    void fullDiskLeavesTheFileAsItWas();
    void deviceIsWrittenInPlace();
    void pipeOrSocketIsRefused_data();
    void pipeOrSocketIsRefused();
    void typedNameIsAskedAboutWithItsExtension_data();
    void typedNameIsAskedAboutWithItsExtension();
    void unopenedFileIsToldByName();
    void missingExtensionIsAppended_data();
    void missingExtensionIsAppended();
    void databaseIsNeverExportedOver_data();
    void databaseIsNeverExportedOver();
    void ownFilesAreNeverExportedOver_data();
    void ownFilesAreNeverExportedOver();
    void readOnlyFileIsKept_data();
    void readOnlyFileIsKept();
    void deviceChosenKeepsItsName_data();
    void deviceChosenKeepsItsName();
    void fileModesAreKept_data();
    void fileModesAreKept();

private:
    QString exportTo(TDPreviewDialog &dialog, const QString &chosen, const QString &extension);
    // Runs the preview, clicks button with the save dialog answered with
    // chosen, and closes the preview.
    void clickExport(TDPreviewDialog &dialog, const QString &button, const QString &chosen);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_folder;
    QList<QUrl> m_opened;
    QStringList m_proposed;
};

void ReportExportTest::initTestCase()
{
    setMode(APP_MODE_STANDALONE);
    // Qt's own save dialog, whatever the desktop offers, so a test can
    // type into it.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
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
    // What a failed test left on the private disk fails no test after it.
    if (tmpfsProblem.isEmpty()) {
        QDir folder(tmpfsFolder);
        for (const QString &name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            folder.remove(name);
    }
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

void ReportExportTest::clickExport(TDPreviewDialog &dialog, const QString &button, const QString &chosen)
{
    setSaveFileDialog([this, chosen](QWidget *, const QString &caption, const QString &proposed,
                                     const QString &filter) {
        m_proposed << caption << proposed << filter;
        return chosen;
    });
    ModalDialogDriver driver;
    driver.answer([&](QWidget *shown) {
        QTest::mouseClick(shown->findChild<QPushButton *>(button), Qt::LeftButton);
        static_cast<QDialog *>(shown)->reject();
    });
    dialog.runPreview();
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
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
}

// The report goes to a new file that takes the chosen name only when it is
// whole: on a full disk an older file of that name keeps its text, no empty
// or cut file is left, and the message names the file and the full disk.
void ReportExportTest::fullDiskLeavesTheFileAsItWas_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("freeKilobytes");
    QTest::newRow("over an older report, 0 KB free") << true << 0;
    QTest::newRow("over an older report, 4 KB free") << true << 4;
    QTest::newRow("over an older report, 16 KB free") << true << 16;
    QTest::newRow("a new file, 0 KB free") << false << 0;
    QTest::newRow("a new file, 4 KB free") << false << 4;
    QTest::newRow("a new file, 16 KB free") << false << 16;
}

void ReportExportTest::fullDiskLeavesTheFileAsItWas()
{
    QFETCH(bool, existing);
    QFETCH(int, freeKilobytes);
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    // Some 400 KB of rows: more than the room left, whatever it is.
    FixedStatusService service;
    for (int i = 1; i <= 8000; ++i)
        service.rows.push_back(statusRow(QString("E%1").arg(i, 4, 10, QChar('0')).toStdString(), "Ada", "Lovelace",
                                         i % 2, makeTm(2023, 3, 6, 8)));
    ScopedReportService scoped(&service);
    const QString path = tmpfsFolder + "/old.csv";
    const QByteArray older = "EMPLOYEE STATUS REPORT,\n\nthe report of last week\n";
    if (existing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
    }
    const QString fillerPath = tmpfsFolder + "/filler";
    QVERIFY(leaveFree(fillerPath, freeKilobytes));

    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    clickExport(dialog, "btCsv", path);
    const QStringList left = QDir(tmpfsFolder).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(QFile::remove(fillerPath));

    QCOMPARE(left, existing ? QStringList({"filler", "old.csv"}) : QStringList{"filler"});
    if (existing)
        QCOMPARE(readAll(path), older);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    QCOMPARE(boxes.requests().front().text,
             "The report could not be saved as \"" + path + "\": No space left on device.");
    if (existing)
        QFile::remove(path);
}

// A device chosen as the file is written to, not replaced by a file: the
// system's full-disk device, set over a file of the private tmpfs.
void ReportExportTest::deviceIsWrittenInPlace()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs: " + tmpfsProblem));
    const QString path = tmpfsFolder + "/device.csv";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (::mount("/dev/full", QFile::encodeName(path).constData(), nullptr, MS_BIND, nullptr) != 0) {
        QFile::remove(path);
        QSKIP("the full-disk device cannot be set over a file here");
    }
    QString error;
    const bool written = writeReportFile(path, REPORT_EMPLOYEE_STATUS, noPeriod(), noPeriod(),
                                         [](QStringList *, QTextStream &) {}, &error);
    struct stat info;
    const bool isDevice = ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
    const QStringList left = QDir(tmpfsFolder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    ::umount(QFile::encodeName(path).constData());
    QFile::remove(path);

    QVERIFY(!written);
    QVERIFY(isDevice);
    QCOMPARE(left, QStringList{"device.csv"});
    QCOMPARE(error, "The report could not be saved as \"" + path + "\": No space left on device.");
}

void ReportExportTest::pipeOrSocketIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("local socket") << "socket";
}

// A pipe or a socket chosen as the file: opening a pipe to write waits for a
// reader that may never come, with the window stuck. The export refuses it
// at once with a message naming it, and opens nothing.
void ReportExportTest::pipeOrSocketIsRefused()
{
    QFETCH(QString, kind);
    storeNamedEmployee("E1", "Ada", "Lovelace");
    const QString path = m_folder->filePath("report.csv");
    int socket = -1;
    if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        socket = listenAt(path);
        QVERIFY(socket >= 0);
    }
    const auto closeSocket = qScopeGuard([socket] {
        if (socket >= 0)
            ::close(socket);
    });

    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    bool waited = false;
    {
        const LateReader reader(path);
        exportTo(dialog, path, ".csv");
        waited = reader.wasNeeded();
    }
    QVERIFY2(!waited, "the export waited for a reader of the pipe");
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    QCOMPARE(boxes.requests().front().text,
             "The report could not be saved as \"" + path + "\": it is a pipe or a socket, not a file.");
}

// The name typed into the save dialog, with or without its extension: the
// file that would be written over is asked about once, by the dialog for
// the name as typed and by the export for the name it gave the extension.
// "No" leaves the older file as it was.
void ReportExportTest::typedNameIsAskedAboutWithItsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::newRow("no extension, kept") << "old" << false;
    QTest::newRow("no extension, replaced") << "old" << true;
    QTest::newRow("with extension, kept") << "old.csv" << false;
    QTest::newRow("with extension, replaced") << "old.csv" << true;
}

void ReportExportTest::typedNameIsAskedAboutWithItsExtension()
{
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    storeNamedEmployee("E1", "Ada", "Lovelace");
    const QString path = m_folder->filePath("old.csv");
    const QByteArray older = "the report of last week\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(older);
    }

    // Each answer that opens the next dialog does so from a timer of its
    // own, so the driver can answer that dialog too.
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    QStringList questions;
    ModalDialogDriver driver;
    driver.answer([&](QWidget *shown) {
        QTimer::singleShot(0, shown, [&, shown] {
            QTest::mouseClick(shown->findChild<QPushButton *>("btCsv"), Qt::LeftButton);
            static_cast<QDialog *>(shown)->reject();
        });
    });
    driver.answer([&](QWidget *shown) {
        QVERIFY(qobject_cast<QFileDialog *>(shown));
        QTimer::singleShot(0, shown, [&, shown] {
            auto *name = shown->findChild<QLineEdit *>("fileNameEdit");
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), m_folder->filePath(typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // "No" to the dialog's own question leaves it open: cancel it.
            if (shown->isVisible())
                QTest::keyClick(shown, Qt::Key_Escape);
        });
    });
    const auto answerQuestion = [&](QWidget *shown) {
        auto *box = qobject_cast<QMessageBox *>(shown);
        QVERIFY2(box, shown->metaObject()->className());
        questions << box->text();
        QTest::mouseClick(box->button(replace ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
    };
    driver.answer(answerQuestion);
    const bool dialogAsks = typed.endsWith(".csv");
    dialog.runPreview();

    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.front().contains(dialogAsks ? QString("old.csv already exists.") : path + " already exists."),
             qPrintable(questions.front()));
    if (replace) {
        QVERIFY(readAll(path).contains("Lovelace"));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    } else {
        QCOMPARE(readAll(path), older);
        QVERIFY(m_opened.isEmpty());
    }
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{"old.csv"});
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

// Export into a file whose name is the company database in use, leads to
// it, becomes it with the extension the export adds, or leads to a file
// SQLite keeps beside it (also one not made yet): refused before anything
// is written, with a message naming the file; the database keeps its rows,
// nothing is made and nothing opened. The database here is named as an
// export file may be.
void ReportExportTest::databaseIsNeverExportedOver_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<QString>("written");
    QTest::newRow("the database, Export CSV") << "btCsv" << "company.csv" << "" << "";
    QTest::newRow("the database, Export Excel") << "btExcel" << "company.csv" << "" << "";
    QTest::newRow("the database once .csv is added") << "btCsv" << "company" << "" << "";
    QTest::newRow("the database by another spelling") << "btCsv" << "./company.csv" << "" << "";
    QTest::newRow("a link to the database") << "btExcel" << "link.xls" << "company.csv" << "";
    QTest::newRow("a link to its journal, not made yet") << "btCsv" << "journal.csv" << "company.csv-journal" << "";
    QTest::newRow("a file beside it, Export CSV") << "btCsv" << "beside" << "" << "beside.csv";
    QTest::newRow("a file beside it, Export Excel") << "btExcel" << "beside" << "" << "beside.xls";
}

void ReportExportTest::databaseIsNeverExportedOver()
{
    QFETCH(QString, button);
    QFETCH(QString, chosen);
    QFETCH(QString, linkTo);
    QFETCH(QString, written);
    const QString folder = m_db->folder();
    const QString database = folder + "/company.csv";
    closeAllSessions();
    QVERIFY(QFile::rename(m_db->filePath(), database));
    setDatabasePath(database.toStdString());
    storeNamedEmployee("E1", "Ada", "Lovelace");
    storeNamedEmployee("E2", "Alan", "Turing");
    const QString path = folder + "/" + chosen;
    if (!linkTo.isEmpty())
        QCOMPARE(::symlink(QFile::encodeName(linkTo).constData(), QFile::encodeName(path).constData()), 0);
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    clickExport(dialog, button, path);
    const QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QCOMPARE(databaseState(database), QString("whole, 2 employees"));
    if (!written.isEmpty()) {
        QVERIFY(boxes.requests().isEmpty());
        QVERIFY(readAll(folder + "/" + written).contains("Lovelace"));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(folder + "/" + written)});
        return;
    }
    QCOMPARE(after, before);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    QCOMPARE(boxes.requests().front().icon, QMessageBox::Critical);
    const QString named = chosen.endsWith(".csv") || chosen.endsWith(".xls") ? path : path + ".csv";
    QCOMPARE(boxes.requests().front().text,
             "The report could not be saved as \"" + named + "\": it belongs to the company database in use.");
}

// Export into a file that leads to one of the files the program keeps in
// its data folder (an export name gains ".csv" or ".xls", so a link is the
// way there), also one not made yet: refused before anything is written,
// with a message naming the file; every file there keeps its bytes and
// nothing is made or opened.
void ReportExportTest::ownFilesAreNeverExportedOver_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("chosen"); // "<data>": the data folder, "<dir>": another folder
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<QString>("missing"); // the own file not made
    const QString lock = "{6F3C2A81-5D4E-4B7A-9C12-8E0F4D3B7A65}.lock";
    QTest::newRow("a link to the settings file, Export CSV")
        << "btCsv" << "<dir>/settings.csv" << "<data>/settings.ini" << "";
    QTest::newRow("a link to the settings file, Export Excel")
        << "btExcel" << "<dir>/settings.xls" << "<data>/settings.ini" << "";
    QTest::newRow("a link to the single-instance lock") << "btCsv" << "<dir>/lock.csv" << "<data>/" + lock << "";
    QTest::newRow("a link to the unanswered check-ins")
        << "btExcel" << "<dir>/checkins.xls" << "<data>/unansweredcheckins.json" << "";
    QTest::newRow("a link to their lock, not made yet")
        << "btCsv" << "<dir>/checkinslock.csv" << "<data>/unansweredcheckins.json.lock"
        << "unansweredcheckins.json.lock";
}

void ReportExportTest::ownFilesAreNeverExportedOver()
{
    QFETCH(QString, button);
    QFETCH(QString, chosen);
    QFETCH(QString, linkTo);
    QFETCH(QString, missing);
    storeNamedEmployee("E1", "Ada", "Lovelace");
    OwnDataFiles data;
    QVERIFY(data.make(missing));
    const QString path = data.expand(chosen, m_folder->path());
    QVERIFY(QFile::link(data.expand(linkTo, m_folder->path()), path));
    const QMap<QString, QByteArray> before = data.contents();

    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    clickExport(dialog, button, path);

    QCOMPARE(data.contents(), before);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{QFileInfo(path).fileName()});
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    QCOMPARE(boxes.requests().front().icon, QMessageBox::Critical);
    QCOMPARE(boxes.requests().front().text,
             "The report could not be saved as \"" + path + "\": it is one of the program's own files.");
}

// An existing file whose modes hold no write bit is refused, naming the
// file, which keeps its bytes and modes: for root too, whom the system
// would let write it. One that may be written is replaced.
void ReportExportTest::readOnlyFileIsKept_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("modes");
    QTest::addColumn<bool>("asAnyUser"); // false: as root, where the tests run as root
    QTest::addColumn<bool>("refused");
    QTest::newRow("read-only, Export CSV, as root") << "btCsv" << 0444 << false << true;
    QTest::newRow("read-only, Export Excel, as root") << "btExcel" << 0444 << false << true;
    QTest::newRow("read-only, Export CSV, as a user who is not root") << "btCsv" << 0444 << true << true;
    QTest::newRow("writable by its owner, Export CSV") << "btCsv" << 0644 << false << false;
    QTest::newRow("writable by its owner, Export Excel") << "btExcel" << 0600 << false << false;
}

void ReportExportTest::readOnlyFileIsKept()
{
    QFETCH(QString, button);
    QFETCH(int, modes);
    QFETCH(bool, asAnyUser);
    QFETCH(bool, refused);
    storeNamedEmployee("E1", "Ada", "Lovelace");
    const QString path = m_folder->filePath(button == "btCsv" ? "old.csv" : "old.xls");
    const QByteArray older = "the report of last week\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(older), older.size());
    }
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(modes)), 0);

    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    {
        std::optional<FileModesEnforced> enforced;
        if (asAnyUser)
            enforced.emplace();
        clickExport(dialog, button, path);
    }

    QCOMPARE(modeOf(path), mode_t(modes));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{QFileInfo(path).fileName()});
    if (!refused) {
        QVERIFY(boxes.requests().isEmpty());
        QVERIFY(readAll(path).contains("Lovelace"));
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        return;
    }
    QCOMPARE(readAll(path), older);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Error"));
    QCOMPARE(boxes.requests().front().icon, QMessageBox::Critical);
    QCOMPARE(boxes.requests().front().text, "The report could not be saved as \"" + path + "\": it is read-only.");
}

// A device chosen as the file keeps its name: it is written in place (a
// null device takes the report without a word, a full one tells why not),
// and no file of that name with ".csv" or ".xls" added is made beside it.
void ReportExportTest::deviceChosenKeepsItsName_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a null device, Export CSV") << "/dev/null" << "btCsv" << "";
    QTest::newRow("a null device, Export Excel") << "/dev/null" << "btExcel" << "";
    QTest::newRow("a full device, Export CSV") << "/dev/full" << "btCsv" << "No space left on device";
}

void ReportExportTest::deviceChosenKeepsItsName()
{
    QFETCH(QString, device);
    QFETCH(QString, button);
    QFETCH(QString, reason);
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs: " + tmpfsProblem));
    storeNamedEmployee("E1", "Ada", "Lovelace");
    // The device, set over a file of the private tmpfs so the machine's own
    // /dev gets nothing beside it.
    const QString path = tmpfsFolder + "/device";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (::mount(QFile::encodeName(device).constData(), QFile::encodeName(path).constData(), nullptr, MS_BIND,
                nullptr)
        != 0) {
        QFile::remove(path);
        QSKIP("the device cannot be set over a file here");
    }
    MessageBoxRecorder boxes;
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    clickExport(dialog, button, path);
    struct stat info;
    const bool isDevice = ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
    const QStringList left = QDir(tmpfsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ::umount(QFile::encodeName(path).constData());
    for (const QString &name : left)
        QFile::remove(tmpfsFolder + "/" + name);

    QVERIFY(isDevice);
    QCOMPARE(left, QStringList{"device"});
    // Nothing to open on the desktop: the device took the bytes.
    QVERIFY(m_opened.isEmpty());
    if (reason.isEmpty()) {
        QVERIFY(boxes.requests().isEmpty());
        return;
    }
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().text, "The report could not be saved as \"" + path + "\": " + reason + ".");
}

// The file written takes the place of an older one with that file's
// permission bits; a new one gets those of any new file of the program.
void ReportExportTest::fileModesAreKept_data()
{
    QTest::addColumn<int>("olderModes"); // -1: no older file
    QTest::newRow("over a file only its owner and group read") << 0640;
    QTest::newRow("over a file everybody may write") << 0666;
    QTest::newRow("a new file") << -1;
}

void ReportExportTest::fileModesAreKept()
{
    QFETCH(int, olderModes);
    storeNamedEmployee("E1", "Ada", "Lovelace");
    const QString path = m_folder->filePath("status.csv");
    if (olderModes >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the report of last week\n");
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(olderModes)), 0);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);

    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    clickExport(dialog, "btCsv", path);
    QVERIFY(readAll(path).contains("Lovelace"));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, olderModes >= 0 ? mode_t(olderModes) : mode_t(0666 & ~mask));
}

int main(int argc, char *argv[])
{
    return execWithPrivateTmpfs<QApplication, ReportExportTest>(argc, argv, "1m", &tmpfsFolder, &tmpfsProblem);
}

#include "tst_reportexport.moc"
