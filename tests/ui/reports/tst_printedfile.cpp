#include <memory>
#include <optional>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "databasestate.h"
#include "filemodes.h"
#include "modaldialogdriver.h"
#include "owndatafiles.h"
#include "pagescene.h"
#include "privatetmpfs.h"
#include "reportfixture.h"
#include "screenshot.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/reports/printedfile.h"
#include "ui/reports/reportdesktop.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"

namespace {

// A tmpfs of this process's own, for a full disk; tmpfsProblem says why
// there is none.
QString tmpfsFolder;
QString tmpfsProblem;

const QByteArray olderReport = "%PDF-1.4\nthe report of last week\n%%EOF\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

int countPdfPages(const QByteArray &bytes)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(bytes).count(page));
}

struct tm noPeriod()
{
    return makeTm(2015, 3, 1);
}

// What a message box that came up said, as the user read it.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// The page line ("Page: 1 of 3") of the page the preview shows.
QString shownPageLine(TDPreviewDialog &dialog)
{
    const std::optional<SceneText> line = sceneTextStartingWith(dialog.scene, QStringLiteral("Page: "));
    return line ? line->text : QString();
}

// Opens the preview, clicks its Print button with the print dialog set to
// print every page into file, and closes the preview. A message box that
// comes up is looked at (screenshot), read into *box and closed with its
// button; *pageLine (when given) is the page line shown after Print. False
// when a box came up more than once or the preview did not.
bool printFromPreview(TDPreviewDialog &dialog, const QString &file, const QString &shot, ShownBox *box,
                      bool *boxShown, QString *pageLine = nullptr)
{
    setPrintDialogFunction([file](QPrinter *printer, QWidget *) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return true;
    });
    *boxShown = false;
    bool previewShown = false;
    ModalDialogDriver preview;
    preview.answer([&](QWidget *shown) {
        previewShown = true;
        ModalDialogDriver boxes;
        boxes.leaveAlone(shown);
        boxes.answer([&](QWidget *message) {
            *boxShown = true;
            box->title = message->windowTitle();
            if (auto *asBox = qobject_cast<QMessageBox *>(message)) {
                box->text = asBox->text();
                box->icon = asBox->icon();
            }
            saveScreenshot(message, shot);
            const auto buttons = message->findChildren<QAbstractButton *>();
            if (!buttons.isEmpty())
                QTest::mouseClick(buttons.front(), Qt::LeftButton);
        });
        auto *print = shown->findChild<QPushButton *>(QStringLiteral("btPrint"));
        if (print)
            QTest::mouseClick(print, Qt::LeftButton);
        if (pageLine)
            *pageLine = shownPageLine(dialog);
        static_cast<QDialog *>(shown)->reject();
    });
    dialog.runPreview();
    setPrintDialogFunction({});
    return previewShown && preview.allAnswered() && preview.unexpectedTitles().isEmpty();
}

// A real document of the size of a small report, printed straight into a
// file.
QByteArray printedDocument(TDPreviewDialog &dialog, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    dialog.printOn(printer);
    return readAll(path);
}

} // namespace

class PrintedFileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wholeDocumentIsTold_data();
    void wholeDocumentIsTold();
    void fileIsWholeOrTold_data();
    void fileIsWholeOrTold();
    void deviceIsWrittenInPlace();
    void databaseIsNeverPrintedOver_data();
    void databaseIsNeverPrintedOver();
    void ownFilesAreNeverPrintedOver_data();
    void ownFilesAreNeverPrintedOver();
    void readOnlyFileIsKept_data();
    void readOnlyFileIsKept();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void PrintedFileTest::initTestCase()
{
    setMode(APP_MODE_STANDALONE);
}

void PrintedFileTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    // 80 employees: three pages, a document of some 40 KB.
    for (int i = 1; i <= 80; ++i)
        storeNamedEmployee(QString("E%1").arg(i, 3, 10, QChar('0')).toStdString(), "Ada", "Lovelace");
}

void PrintedFileTest::cleanup()
{
    setPrintDialogFunction({});
    m_db.reset();
    if (tmpfsProblem.isEmpty()) {
        QDir folder(tmpfsFolder);
        for (const QString &name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (!folder.remove(name))
                QDir(folder.filePath(name)).removeRecursively();
        }
    }
}

// A document cut anywhere (the end, a page's worth, a piece in the middle
// or in its table of objects) is told from a whole one.
void PrintedFileTest::wholeDocumentIsTold_data()
{
    QTest::addColumn<QString>("cut");
    QTest::addColumn<bool>("whole");
    QTest::newRow("whole") << "none" << true;
    QTest::newRow("whole, with CR LF line ends after the table") << "crlf" << true;
    QTest::newRow("nothing") << "empty" << false;
    QTest::newRow("the first 4096 bytes") << "head" << false;
    QTest::newRow("the end cut off") << "tail" << false;
    QTest::newRow("a piece out of the middle") << "middle" << false;
    QTest::newRow("a piece out of the object table") << "table" << false;
}

void PrintedFileTest::wholeDocumentIsTold()
{
    QFETCH(QString, cut);
    QFETCH(bool, whole);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    QByteArray bytes = printedDocument(dialog, folder.filePath("report.pdf"));
    QVERIFY(bytes.size() > 16 * 1024);
    const qsizetype table = bytes.lastIndexOf("\nxref") + 1;
    QVERIFY(table > 0);
    if (cut == "crlf")
        bytes = bytes.left(table) + bytes.mid(table).replace("\n", "\r\n");
    else if (cut == "empty")
        bytes.clear();
    else if (cut == "head")
        bytes.truncate(4096);
    else if (cut == "tail")
        bytes.chop(20);
    else if (cut == "middle")
        bytes.remove(bytes.size() / 2, 512);
    else if (cut == "table")
        bytes.remove(table + 40, 20);
    QCOMPARE(isWholePdf(bytes), whole);
}

// Print into a file from the preview: on a full disk (nothing, a page or
// four pages free, the document being larger) or into a folder that does
// not exist, the file of that name keeps its old text, nothing new is left
// beside it, and a message names the file and the reason. With room the
// file holds the whole document in place of the old one, with its modes.
void PrintedFileTest::fileIsWholeOrTold_data()
{
    QTest::addColumn<int>("freeKilobytes");
    QTest::addColumn<bool>("folderMissing");
    QTest::addColumn<QString>("reason");
    QTest::newRow("0 KB free") << 0 << false << "No space left on device";
    QTest::newRow("4 KB free") << 4 << false << "No space left on device";
    QTest::newRow("16 KB free") << 16 << false << "No space left on device";
    QTest::newRow("a folder that does not exist") << -1 << true << "No such file or directory";
    QTest::newRow("room") << -1 << false << "";
}

void PrintedFileTest::fileIsWholeOrTold()
{
    QFETCH(int, freeKilobytes);
    QFETCH(bool, folderMissing);
    QFETCH(QString, reason);
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a full disk: " + tmpfsProblem));
    const QString folder = folderMissing ? tmpfsFolder + "/gone" : tmpfsFolder;
    const QString path = folder + "/report.pdf";
    if (!folderMissing) {
        QVERIFY(writeFile(path, olderReport));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }
    const QString fillerPath = tmpfsFolder + "/filler";
    if (freeKilobytes >= 0)
        QVERIFY(leaveFree(fillerPath, freeKilobytes));

    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    QCOMPARE(dialog.pageCount, 3);
    ShownBox box;
    bool boxShown = false;
    const QString shot = "printedfile-" + QString(QTest::currentDataTag()).replace(' ', '-');
    QString pageLine;
    QVERIFY(printFromPreview(dialog, path, shot, &box, &boxShown, &pageLine));
    QFile::remove(fillerPath);
    // Every page went through the scene: the first one, shown before, is
    // shown again.
    QCOMPARE(pageLine, QString("Page: 1 of 3"));
    const QStringList left = QDir(tmpfsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    if (folderMissing) {
        QVERIFY(left.isEmpty());
    } else {
        QCOMPARE(left, QStringList{"report.pdf"});
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    }
    if (reason.isEmpty()) {
        QVERIFY2(!boxShown, qPrintable(box.text));
        const QByteArray printed = readAll(path);
        QVERIFY(printed.trimmed().endsWith("%%EOF"));
        QVERIFY(isWholePdf(printed));
        QCOMPARE(countPdfPages(printed), 3);
        return;
    }
    if (!folderMissing)
        QCOMPARE(readAll(path), olderReport);
    QVERIFY(boxShown);
    QCOMPARE(box.title, QString("Error"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, "The report could not be saved as \"" + path + "\": " + reason + ".");
}

// A device chosen as the file (the system's full-disk device, set over a
// file of the private tmpfs) is written in place, never replaced by a
// regular file, and its failure is told.
void PrintedFileTest::deviceIsWrittenInPlace()
{
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs: " + tmpfsProblem));
    const QString path = tmpfsFolder + "/device.pdf";
    QVERIFY(writeFile(path, QByteArray()));
    if (::mount("/dev/full", QFile::encodeName(path).constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("the full-disk device cannot be set over a file here");
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    ShownBox box;
    bool boxShown = false;
    const bool previewRan = printFromPreview(dialog, path, "printedfile-device", &box, &boxShown);
    struct stat info;
    const bool isDevice = ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
    const QStringList left = QDir(tmpfsFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ::umount(QFile::encodeName(path).constData());

    QVERIFY(previewRan);
    QVERIFY(isDevice);
    QCOMPARE(left, QStringList{"device.pdf"});
    QVERIFY(boxShown);
    QCOMPARE(box.text, "The report could not be saved as \"" + path + "\": No space left on device.");
}

// Print into a file whose name is the company database in use, or leads to
// it or to a file SQLite keeps beside it (also one not made yet, which
// SQLite would take for the database's own): refused before anything is
// printed, with a message naming the file; the database keeps its rows and
// nothing is made. A file beside the database is printed as any other.
void PrintedFileTest::databaseIsNeverPrintedOver_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the database") << "default.sqlite" << "" << true;
    QTest::newRow("the database by another spelling") << "./default.sqlite" << "" << true;
    QTest::newRow("a link to the database") << "status.pdf" << "default.sqlite" << true;
    QTest::newRow("its write-ahead log") << "default.sqlite-wal" << "" << true;
    QTest::newRow("its journal, not made yet") << "default.sqlite-journal" << "" << true;
    QTest::newRow("a link to its journal, not made yet") << "status.pdf" << "default.sqlite-journal" << true;
    QTest::newRow("a restore's copy, not made yet") << "default.sqlite.restoring" << "" << true;
    QTest::newRow("a file beside it") << "status.pdf" << "" << false;
}

void PrintedFileTest::databaseIsNeverPrintedOver()
{
    QFETCH(QString, chosen);
    QFETCH(QString, linkTo);
    QFETCH(bool, refused);
    const QString folder = m_db->folder();
    const QString path = folder + "/" + chosen;
    if (!linkTo.isEmpty())
        QCOMPARE(::symlink(QFile::encodeName(linkTo).constData(), QFile::encodeName(path).constData()), 0);
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    ShownBox box;
    bool boxShown = false;
    QString pageLine;
    const QString shot = "printedfile-database-" + QString(QTest::currentDataTag()).replace(' ', '-');
    QVERIFY(printFromPreview(dialog, path, shot, &box, &boxShown, &pageLine));
    const QStringList after = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(databaseState(m_db->filePath()), QString("whole, 80 employees"));
    if (refused) {
        QCOMPARE(after, before);
        QVERIFY(boxShown);
        QCOMPARE(box.title, QString("Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.text,
                 "The report could not be saved as \"" + path + "\": it belongs to the company database in use.");
    } else {
        QVERIFY2(!boxShown, qPrintable(box.text));
        QVERIFY(isWholePdf(readAll(path)));
        QCOMPARE(after.size(), before.size() + 1);
    }
    QCOMPARE(pageLine, QString("Page: 1 of 3"));
}

// Print into a file whose name is one of the files the program keeps in its
// data folder (its settings, the single-instance lock, the unanswered
// check-ins and their lock), leads to one, or would make one not made yet:
// refused before anything is printed, with a message naming the file; every
// file there keeps its bytes and nothing is made. A file beside them is
// printed as any other.
void PrintedFileTest::ownFilesAreNeverPrintedOver_data()
{
    QTest::addColumn<QString>("chosen"); // "<data>": the data folder, "<dir>": another folder
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<QString>("missing"); // the own file not made
    QTest::addColumn<bool>("refused");
    const QString lock = "{6F3C2A81-5D4E-4B7A-9C12-8E0F4D3B7A65}.lock";
    QTest::newRow("the settings file") << "<data>/settings.ini" << "" << "" << true;
    QTest::newRow("the single-instance lock") << "<data>/" + lock << "" << "" << true;
    QTest::newRow("the unanswered check-ins") << "<data>/unansweredcheckins.json" << "" << "" << true;
    QTest::newRow("their lock") << "<data>/unansweredcheckins.json.lock" << "" << "" << true;
    QTest::newRow("the settings file by another spelling")
        << "<data>/../Kestravion//./settings.ini" << "" << "" << true;
    QTest::newRow("a link to the settings file") << "<dir>/status.pdf" << "<data>/settings.ini" << "" << true;
    QTest::newRow("a hard link to the unanswered check-ins")
        << "<dir>/status.pdf" << "hard:<data>/unansweredcheckins.json" << "" << true;
    QTest::newRow("the single-instance lock, not made yet") << "<data>/" + lock << "" << lock << true;
    QTest::newRow("a link to the check-ins' lock, not made yet")
        << "<dir>/status.pdf" << "<data>/unansweredcheckins.json.lock" << "unansweredcheckins.json.lock" << true;
    QTest::newRow("a file beside them") << "<data>/status.pdf" << "" << "" << false;
}

void PrintedFileTest::ownFilesAreNeverPrintedOver()
{
    QFETCH(QString, chosen);
    QFETCH(QString, linkTo);
    QFETCH(QString, missing);
    QFETCH(bool, refused);
    OwnDataFiles data;
    QVERIFY(data.make(missing));
    const QString other = m_db->folder();
    const QString path = data.expand(chosen, other);
    if (linkTo.startsWith("hard:"))
        QCOMPARE(::link(QFile::encodeName(data.expand(linkTo.mid(5), other)).constData(),
                        QFile::encodeName(path).constData()),
                 0);
    else if (!linkTo.isEmpty())
        QCOMPARE(::symlink(QFile::encodeName(data.expand(linkTo, other)).constData(),
                           QFile::encodeName(path).constData()),
                 0);
    const QMap<QString, QByteArray> before = data.contents();
    const QStringList otherBefore = QDir(other).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    ShownBox box;
    bool boxShown = false;
    const QString shot = "printedfile-own-" + QString(QTest::currentDataTag()).replace(' ', '-');
    QVERIFY(printFromPreview(dialog, path, shot, &box, &boxShown));

    if (!refused) {
        QVERIFY2(!boxShown, qPrintable(box.text));
        QVERIFY(isWholePdf(readAll(path)));
        return;
    }
    QCOMPARE(data.contents(), before);
    QCOMPARE(QDir(other).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), otherBefore);
    QVERIFY(boxShown);
    QCOMPARE(box.title, QString("Error"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, "The report could not be saved as \"" + path + "\": it is one of the program's own files.");
}

// Print into an existing file whose modes hold no write bit: refused,
// naming the file, which keeps its bytes and modes; for root too, whom the
// system would let write it. A file that may be written is replaced.
void PrintedFileTest::readOnlyFileIsKept_data()
{
    QTest::addColumn<int>("modes");
    QTest::addColumn<bool>("asAnyUser"); // false: as root, where the tests run as root
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("refused");
    QTest::newRow("read-only, as root") << 0444 << false << false << true;
    QTest::newRow("read-only, as a user who is not root") << 0444 << true << false << true;
    QTest::newRow("read by its owner alone, through a link") << 0400 << false << true << true;
    QTest::newRow("writable by its owner") << 0644 << false << false << false;
}

void PrintedFileTest::readOnlyFileIsKept()
{
    QFETCH(int, modes);
    QFETCH(bool, asAnyUser);
    QFETCH(bool, throughLink);
    QFETCH(bool, refused);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath("old.pdf");
    QVERIFY(writeFile(file, olderReport));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(modes)), 0);
    const QString path = throughLink ? folder.filePath("link.pdf") : file;
    if (throughLink)
        QVERIFY(QFile::link(file, path));

    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    ShownBox box;
    bool boxShown = false;
    const QString shot = "printedfile-readonly-" + QString(QTest::currentDataTag()).replace(' ', '-');
    bool previewRan = false;
    {
        std::optional<FileModesEnforced> enforced;
        if (asAnyUser)
            enforced.emplace();
        previewRan = printFromPreview(dialog, path, shot, &box, &boxShown);
    }
    QVERIFY(previewRan);
    QCOMPARE(modeOf(file), mode_t(modes));
    if (!refused) {
        QVERIFY2(!boxShown, qPrintable(box.text));
        QVERIFY(isWholePdf(readAll(file)));
        return;
    }
    QCOMPARE(readAll(file), olderReport);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
             throughLink ? 2 : 1);
    QVERIFY(boxShown);
    QCOMPARE(box.title, QString("Error"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, "The report could not be saved as \"" + path + "\": it is read-only.");
}

int main(int argc, char *argv[])
{
    return execWithPrivateTmpfs<QApplication, PrintedFileTest>(argc, argv, "1m", &tmpfsFolder, &tmpfsProblem);
}

#include "tst_printedfile.moc"
