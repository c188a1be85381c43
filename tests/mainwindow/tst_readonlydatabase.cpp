#include <memory>
#include <mutex>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <soci/soci.h>

#include "core/settings.h"
#include "mainwindow/timetracking.h"
#include "filemodes.h"
#include "modaldialogdriver.h"
#include "privatetmpfs.h"
#include "recoveryanswers.h"
#include "screenshot.h"
#include "stationfixture.h"
#include "storage/connectionpool.h"
#include "storage/connectionstring.h"
#include "storage/sqlitebackend.h"
#include "storage/adminpassword.h"
#include "unusedport.h"
#include "whenready.h"

// The start on a company file that sits on a disk mounted read-only, or that
// the process may not write: the database cannot be opened for use. The
// start says so in its error box, naming the file and the reason, and ends,
// instead of showing an empty company or refusing every check-in. A station
// only reads its own file, for the administrator password, and does so on a
// read-only disk too. The disk is a small tmpfs mounted in a user and mount
// namespace of this process alone.

namespace {

QString tmpfsFolder;
QString tmpfsProblem;

// The error box of a start, noted as its title and text.
ModalDialogDriver::Answer noteBox(QStringList *texts)
{
    return [texts](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        texts->append(box->windowTitle() + QStringLiteral(": ") + box->text());
        saveScreenshot(box, QStringLiteral("read-only-database-start"));
        ModalDialogDriver::clickButton(dialog, QStringLiteral("OK"));
    };
}

} // namespace

class ReadOnlyDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void startSaysWhyAndEnds_data();
    void startSaysWhyAndEnds();
    void stationReadsThePasswordOfItsOwnFile_data();
    void stationReadsThePasswordOfItsOwnFile();
    void stationTurnedStandAloneSaysWhyAndStaysAStation_data();
    void stationTurnedStandAloneSaysWhyAndStaysAStation();

private:
    // The station's company with its administrator password at path on the
    // private tmpfs, in the journal mode given ("delete": without a
    // write-ahead log, such as the installed database or a copied one), with
    // nothing beside it; the settings name it.
    void placeCompany(const StationFixture &station, int mode, bool confirmTimeFirst, const QString &journalMode);
    QStringList filesBeside() const;

    QString m_path;
};

void ReadOnlyDatabaseTest::placeCompany(const StationFixture &station, int mode, bool confirmTimeFirst,
                                        const QString &journalMode)
{
    closeAllSessions();
    m_path = tmpfsFolder + QStringLiteral("/company.sqlite");
    QFile::remove(m_path);
    QVERIFY(QFile::copy(station.database().filePath(), m_path));
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(m_path.toStdString(), false));
        sql << "PRAGMA journal_mode=" + journalMode.toStdString();
    }
    QCOMPARE(filesBeside(), QStringList());
    const int port = unusedLocalPort();
    QVERIFY(port > 0);
    std::lock_guard lock(settingsMutex());
    databaseFullPath = m_path.toStdString();
    appMode = mode;
    serverPort = port;
    requireAdminValidSystemTime = confirmTimeFirst;
    saveAppSettings();
}

QStringList ReadOnlyDatabaseTest::filesBeside() const
{
    QStringList found;
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(m_path + suffix))
            found << QString::fromLatin1(suffix);
    }
    return found;
}

namespace {

QString refusalOf(const QString &path)
{
    return QStringLiteral("Error: The database file \"%1\" cannot be opened: attempt to write a readonly database. "
                          "The database file is read-only. Nothing was saved: please make the file and its folder "
                          "writable.")
        .arg(path);
}

} // namespace

void ReadOnlyDatabaseTest::startSaysWhyAndEnds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("confirmTimeFirst");
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<bool>("readOnlyDisk"); // else a file the process may not write
    for (const char *journalMode : {"delete", "wal"}) {
        QTest::addRow("stand-alone, %s", journalMode) << 0 << false << journalMode << true;
        QTest::addRow("server, %s", journalMode) << 1 << false << journalMode << true;
        QTest::addRow("stand-alone, %s, time confirmation first", journalMode) << 0 << true << journalMode << true;
        QTest::addRow("server, %s, time confirmation first", journalMode) << 1 << true << journalMode << true;
        QTest::addRow("stand-alone, %s, file not writable", journalMode) << 0 << false << journalMode << false;
        QTest::addRow("server, %s, file not writable", journalMode) << 1 << false << journalMode << false;
        QTest::addRow("server, %s, file not writable, time confirmation first", journalMode)
            << 1 << true << journalMode << false;
    }
}

void ReadOnlyDatabaseTest::startSaysWhyAndEnds()
{
    QFETCH(int, mode);
    QFETCH(bool, confirmTimeFirst);
    QFETCH(QString, journalMode);
    QFETCH(bool, readOnlyDisk);
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a read-only disk: " + tmpfsProblem));
    StationFixture station;
    QVERIFY(station.isValid());
    placeCompany(station, mode, confirmTimeFirst, journalMode);
    std::unique_ptr<ReadOnlyTmpfs> readOnly;
    std::unique_ptr<FileModesEnforced> plainUser;
    if (readOnlyDisk) {
        readOnly = std::make_unique<ReadOnlyTmpfs>(tmpfsFolder);
        QVERIFY(readOnly->isReadOnly());
    } else {
        QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        plainUser = std::make_unique<FileModesEnforced>();
        if (canOpenForWriting(m_path))
            QSKIP("this process may write a file without write permission");
    }
    const QByteArray before = fileBytes(m_path);

    QStringList texts;
    ModalDialogDriver driver;
    if (confirmTimeFirst)
        driver.answer(confirmTimeWith(&texts, QString::fromLatin1(StationFixture::adminPassword)));
    driver.answer(noteBox(&texts));
    int quitCode = -1;
    std::unique_ptr<timetracking> window;
    try {
        window = std::make_unique<timetracking>(false);
    } catch (const QuitRequested &quit) {
        quitCode = quit.exitCode;
    }

    QStringList expected;
    if (confirmTimeFirst)
        expected << QStringLiteral("System Date Time Validation");
    expected << refusalOf(m_path);
    QCOMPARE(texts, expected);
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(quitCode, 1);
    QVERIFY(!window);
    QVERIFY(!isDatabaseOpen());
    QCOMPARE(filesBeside(), QStringList());
    QCOMPARE(fileBytes(m_path), before);
}

void ReadOnlyDatabaseTest::stationReadsThePasswordOfItsOwnFile_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::newRow("delete") << "delete";
    QTest::newRow("wal") << "wal";
}

// A station's own file on a read-only disk cannot change while it is read:
// its password is read as on a writable disk, and nothing is made beside it.
void ReadOnlyDatabaseTest::stationReadsThePasswordOfItsOwnFile()
{
    QFETCH(QString, journalMode);
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a read-only disk: " + tmpfsProblem));
    StationFixture station;
    QVERIFY(station.isValid());
    placeCompany(station, 2, false, journalMode);
    std::string stored;
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(m_path.toStdString(), false));
        stored = readStoredAdminPassword(sql);
    }
    QVERIFY(!stored.empty());
    ReadOnlyTmpfs readOnly(tmpfsFolder);
    QVERIFY(readOnly.isReadOnly());

    std::string read;
    try {
        read = readSetAdminPasswordOfFile(m_path.toStdString());
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    QCOMPARE(read, stored);
    QCOMPARE(filesBeside(), QStringList());
}

void ReadOnlyDatabaseTest::stationTurnedStandAloneSaysWhyAndStaysAStation_data()
{
    stationReadsThePasswordOfItsOwnFile_data();
}

// A station told to run stand-alone on the read-only file takes the
// password of its own file, says why it cannot, and goes on as a station,
// with its mode kept in the settings.
void ReadOnlyDatabaseTest::stationTurnedStandAloneSaysWhyAndStaysAStation()
{
    QFETCH(QString, journalMode);
    if (!tmpfsProblem.isEmpty())
        QSKIP(qPrintable("no private tmpfs for a read-only disk: " + tmpfsProblem));
    StationFixture station;
    QVERIFY(station.isValid());
    placeCompany(station, 2, false, journalMode);
    ReadOnlyTmpfs readOnly(tmpfsFolder);
    QVERIFY(readOnly.isReadOnly());
    timetracking window(false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList texts;
    ModalDialogDriver driver;
    // The station's Exit and Mode ask for the password of its own file.
    driver.answer(whenReady([&texts](QWidget *dialog) {
        texts.append(dialog->windowTitle());
        if (typeIntoFocus(dialog, "txtPass", QString::fromLatin1(StationFixture::adminPassword)))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (dialog->isVisible()) {
            texts.append(QStringLiteral("the login stayed open"));
            dialog->close();
        }
    }));
    driver.answer(whenReady([&texts](QWidget *dialog) {
        texts.append(dialog->windowTitle());
        auto *standAlone = dialog->findChild<QWidget *>(QStringLiteral("standAloneRBtn"));
        QVERIFY(standAlone);
        QTest::mouseClick(standAlone, Qt::LeftButton, {}, QPoint(8, standAlone->height() / 2));
        QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("okBtn")), Qt::LeftButton);
    }));
    driver.answer(noteBox(&texts));
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("toolButtonMode")), Qt::LeftButton);

    QCOMPARE(texts.join('|'), (QStringList{QStringLiteral("Input Administrator Password"),
                                           QStringLiteral("Application Mode Settings"), refusalOf(m_path)})
                                  .join('|'));
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QCOMPARE(window.applicationMode(), 2);
    QCOMPARE(window.windowTitle(), QStringLiteral("Kestravion Client - Time And Attendance Management System"));
    QVERIFY(!isDatabaseOpen());
    std::lock_guard lock(settingsMutex());
    loadAppSettings();
    QCOMPARE(appMode, 2);
}

int main(int argc, char *argv[])
{
    return execWithPrivateTmpfs<QApplication, ReadOnlyDatabaseTest>(argc, argv, "4m", &tmpfsFolder, &tmpfsProblem);
}

#include "tst_readonlydatabase.moc"
