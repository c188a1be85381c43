#include <memory>
#include <mutex>

#include <QMessageBox>
#include <QTest>

#include "core/settings.h"
#include "mainwindow/damageddatabaseprompt.h"
#include "mainwindow/timetracking.h"
#include "modaldialogdriver.h"
#include "otherprocess.h"
#include "rawsql.h"
#include "recoveryanswers.h"
#include "stationfixture.h"
#include "filedamage.h"
#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/sqlitebackend.h"
#include "storage/connectionstring.h"
#include "syntheticcompany.h"
#include "testdatabase.h"


// The start on a damaged database file: the program says so, with the path,
// writes nothing into the file, and offers restore, change or quit. The
// window tests come first: a database opens once per process.
namespace {

// Brings the offer for refusal, answers it with choice and the file chosen,
// then with Quit, and notes the title and text of each box in texts.
void answerOfferThenQuit(const UnusableDatabase &refusal, const QString &choice, const QString &chosen,
                         QStringList *texts)
{
    ModalDialogDriver driver;
    driver.answer(choose(choice, texts));
    driver.answer(choose(QStringLiteral("&Quit"), texts));
    ChosenFiles files({chosen});
    try {
        recoverFromDamagedDatabase(nullptr, refusal);
        QFAIL("Quit must end the process");
    } catch (const QuitRequested &quit) {
        QCOMPARE(quit.exitCode, 1);
    }
    QVERIFY(driver.allAnswered());
}

} // namespace

class DamagedDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void quitLeavesTheFileAsItWas_data();
    void quitLeavesTheFileAsItWas();
    void restoreFromBackupAtStart();
    void laterRestoreKeepsEveryDamagedCopy();
    void changeToAnotherDatabase();
    void refusedChoiceIsSaidAndAskedAgain();
    void restoreOverAFileAnotherProgramHasOpenIsRefused();
    void foreignChoiceIsRefusedByName_data();
    void foreignChoiceIsRefusedByName();
    void titleFollowsTheRefusal_data();
    void titleFollowsTheRefusal();
    void recoveredFileWithoutPasswordAsksForOne_data();
    void recoveredFileWithoutPasswordAsksForOne();

private:
    std::unique_ptr<timetracking> start();

    std::unique_ptr<StationFixture> m_station;
    // A company database, whole (the backup) and cut short (the damaged
    // file named by the settings).
    QString m_backup;
    QString m_damaged;
    QByteArray m_damagedBytes;
    int m_quitCode = -1;
};

void DamagedDatabaseTest::init()
{
    m_station = std::make_unique<StationFixture>();
    QVERIFY(m_station->isValid());
    m_quitCode = -1;
    fillSyntheticCompany(SyntheticCompanyOptions{});
    // Closing the last session folds the log into the file.
    closeAllSessions();
    const QString folder = m_station->database().folder();
    m_backup = folder + QStringLiteral("/backup.sqlite");
    m_damaged = folder + QStringLiteral("/company.sqlite");
    QVERIFY(QFile::copy(m_station->database().filePath(), m_backup));
    QVERIFY(QFile::copy(m_station->database().filePath(), m_damaged));
    QVERIFY(QFile::resize(m_damaged, QFileInfo(m_damaged).size() * 4 / 10));
    m_damagedBytes = fileBytes(m_damaged);
    std::lock_guard lock(settingsMutex());
    databaseFullPath = m_damaged.toStdString();
    saveAppSettings();
}

void DamagedDatabaseTest::cleanup()
{
    m_station.reset();
}

std::unique_ptr<timetracking> DamagedDatabaseTest::start()
{
    try {
        return std::make_unique<timetracking>(false);
    } catch (const QuitRequested &quit) {
        m_quitCode = quit.exitCode;
        return nullptr;
    }
}

void DamagedDatabaseTest::quitLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("refusal"); // the box's title and what it says of the file
    const QString damaged = QStringLiteral("Damaged Database: The database file \"%1\" is damaged.");
    const QString foreign =
        QStringLiteral("Unsupported Database: The database file \"%1\" is not a database of this version of Kestravion.");
    QTest::newRow("cut to 40 percent") << "cut" << damaged;
    QTest::newRow("shorter than a header") << "short" << damaged;
    QTest::newRow("not a database") << "foreign" << damaged;
    QTest::newRow("an index out of step with its table") << "index" << damaged;
    QTest::newRow("another schema version") << "version 6" << foreign;
    QTest::newRow("damage at header byte 60") << "byte 60" << foreign;
    QTest::newRow("another program's tables, version 5") << "other tables" << foreign;
    QTest::newRow("Events with another program's columns") << "other columns" << foreign;
}

void DamagedDatabaseTest::quitLeavesTheFileAsItWas()
{
    QFETCH(QString, damage);
    QFETCH(QString, refusal);
    if (damage != "cut") {
        QFile::remove(m_damaged);
        QVERIFY(QFile::copy(m_backup, m_damaged));
        QFile file(m_damaged);
        if (damage == "short") {
            QVERIFY(QFile::resize(m_damaged, 99));
        } else if (damage == "foreign") {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray("Hours of the staff, one a line.\n").repeated(40));
            file.close();
        } else if (damage == "version 6") {
            setSchemaVersion(m_damaged, 6);
        } else if (damage == "byte 60") {
            QVERIFY(overwrite(m_damaged, 60, noise(4)));
        } else if (damage == "other tables") {
            QFile::remove(m_damaged);
            makeFileOfAnotherProgram(m_damaged);
        } else if (damage == "other columns") {
            rebuildEventsWithOtherColumns(m_damaged);
        } else {
            putIndexOutOfStep(m_damaged);
        }
        m_damagedBytes = fileBytes(m_damaged);
    }
    QStringList texts;
    ModalDialogDriver driver;
    driver.answer(choose(QStringLiteral("&Quit"), &texts));
    QVERIFY(!start());

    QVERIFY(driver.allAnswered());
    QCOMPARE(m_quitCode, 1);
    QCOMPARE(texts, QStringList{refusal.arg(m_damaged) + recoveryOffer});
    QVERIFY(fileBytes(m_damaged) == m_damagedBytes);
    for (const char *companion : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(m_damaged + companion), companion);
    QVERIFY(!isDatabaseOpen());
}

// The backup takes the damaged file's place; the damaged file is kept aside.
void DamagedDatabaseTest::restoreFromBackupAtStart()
{
    const QByteArray backupBytes = fileBytes(m_backup);
    QStringList texts;
    ModalDialogDriver driver;
    driver.answer(choose(QStringLiteral("&Restore from Backup..."), &texts));
    ChosenFiles files({m_backup});
    auto window = start();

    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QVERIFY(window);
    QCOMPARE(files.captions, QStringList{"Restore Database Kestravion"});
    QCOMPARE(getDatabasePath(), m_damaged.toStdString());
    QCOMPARE(intOf("select count(*) from Employees"), 20);
    QVERIFY(fileBytes(m_damaged + ".damaged") == m_damagedBytes);
    for (const char *companion : {"-wal", "-shm"})
        QVERIFY2(!QFile::exists(m_damaged + ".damaged" + companion), companion);
    QVERIFY(fileBytes(m_backup) == backupBytes);
    std::lock_guard lock(settingsMutex());
    QCOMPARE(databaseFullPath, m_damaged.toStdString());
}

// A restored file that is found damaged again and restored again: each
// damaged file keeps a copy of its own, the first under the first name.
void DamagedDatabaseTest::laterRestoreKeepsEveryDamagedCopy()
{
    QList<QByteArray> damagedBytes{m_damagedBytes};
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            closeAllSessions();
            QVERIFY(QFile::resize(m_damaged, QFileInfo(m_damaged).size() * (4 - round) / 10));
            damagedBytes << fileBytes(m_damaged);
        }
        QStringList texts;
        ModalDialogDriver driver;
        driver.answer(choose(QStringLiteral("&Restore from Backup..."), &texts));
        ChosenFiles files({m_backup});
        recoverFromDamagedDatabase(nullptr, DamagedDatabase(m_damaged.toStdString()));
        QVERIFY(driver.allAnswered());
        QCOMPARE(intOf("select count(*) from Employees"), 20);
    }
    QVERIFY(fileBytes(m_damaged + ".damaged") == damagedBytes[0]);
    QVERIFY(fileBytes(m_damaged + ".damaged.1") == damagedBytes[1]);
    QVERIFY(fileBytes(m_damaged + ".damaged.2") == damagedBytes[2]);
    QVERIFY(damagedBytes[1] != damagedBytes[0] && damagedBytes[2] != damagedBytes[1]);
}

// The chosen file becomes the database and the settings name it; the
// damaged file stays as it was.
void DamagedDatabaseTest::changeToAnotherDatabase()
{
    QStringList texts;
    ModalDialogDriver driver;
    driver.answer(choose(QStringLiteral("&Change Database..."), &texts));
    ChosenFiles files({m_backup});
    recoverFromDamagedDatabase(nullptr, DamagedDatabase(m_damaged.toStdString()));

    QVERIFY(driver.allAnswered());
    QCOMPARE(files.captions, QStringList{"Change Database"});
    QCOMPARE(getDatabasePath(), m_backup.toStdString());
    QVERIFY(fileBytes(m_damaged) == m_damagedBytes);
    QVERIFY(!QFile::exists(m_damaged + ".damaged"));
    std::lock_guard lock(settingsMutex());
    databaseFullPath.clear();
    loadAppSettings();
    QCOMPARE(databaseFullPath, m_backup.toStdString());
}

// A choice that fails (a text file; the damaged file itself as the backup)
// is said in the box, which asks again; nothing is moved or written.
void DamagedDatabaseTest::refusedChoiceIsSaidAndAskedAgain()
{
    const QString text = m_station->database().folder() + QStringLiteral("/notes.sqlite");
    QFile notes(text);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray("Names and hours of the staff, one a line.\n").repeated(20));
    notes.close();

    QStringList texts;
    ModalDialogDriver driver;
    driver.answer(choose(QStringLiteral("&Change Database..."), &texts));
    driver.answer(choose(QStringLiteral("&Restore from Backup..."), &texts));
    driver.answer(choose(QStringLiteral("&Quit"), &texts));
    ChosenFiles files({text, m_damaged});
    try {
        recoverFromDamagedDatabase(nullptr, DamagedDatabase(m_damaged.toStdString()));
        QFAIL("Quit must end the process");
    } catch (const QuitRequested &quit) {
        QCOMPARE(quit.exitCode, 1);
    }

    QVERIFY(driver.allAnswered());
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[1], "Damaged Database: The database file \"" + text + "\" is damaged." + recoveryOffer);
    QCOMPARE(texts[2], "Damaged Database: The database file \"" + m_damaged + "\" is damaged." + recoveryOffer);
    QVERIFY(fileBytes(m_damaged) == m_damagedBytes);
    QVERIFY(!QFile::exists(m_damaged + ".damaged"));
}

// A server still running on the refused file would write on into the file
// set aside and lose it: the offer's Restore says the file may be open
// elsewhere, moves nothing, and asks again.
void DamagedDatabaseTest::restoreOverAFileAnotherProgramHasOpenIsRefused()
{
    // Refused as another version's, which another program reads well.
    QVERIFY(QFile::remove(m_damaged));
    QVERIFY(QFile::copy(m_backup, m_damaged));
    {
        soci::session sql(sqliteBackend(), quotedConnectionString(m_damaged.toStdString(), false));
        sql << "pragma user_version = 4";
    }
    OtherProcess server(m_damaged, nullptr);
    QVERIFY(server.isReady());
    QStringList texts;
    answerOfferThenQuit(ForeignDatabase(m_damaged.toStdString()), QStringLiteral("&Restore from Backup..."), m_backup,
                        &texts);

    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[1].contains("Failed to restore database, perhaps it is already open elsewhere."),
             qPrintable(texts[1]));
    QVERIFY(QFile::exists(m_damaged + "-wal"));
    QVERIFY(!QFile::exists(m_damaged + ".damaged"));
}

void DamagedDatabaseTest::foreignChoiceIsRefusedByName_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("kind");
    QTest::newRow("restore, another schema version") << "&Restore from Backup..." << "version 6";
    QTest::newRow("restore, another program's tables") << "&Restore from Backup..." << "other tables";
    QTest::newRow("change, another schema version") << "&Change Database..." << "version 6";
    QTest::newRow("change, another program's tables") << "&Change Database..." << "other tables";
    QTest::newRow("change, Events with another program's columns") << "&Change Database..." << "other columns";
}

// A file that is not this program's, chosen in the offer, is refused by its
// name as a damaged one is; nothing is moved or written.
void DamagedDatabaseTest::foreignChoiceIsRefusedByName()
{
    QFETCH(QString, choice);
    QFETCH(QString, kind);
    const QString chosen = m_station->database().folder() + QStringLiteral("/chosen.sqlite");
    if (kind == "version 6") {
        QVERIFY(QFile::copy(m_backup, chosen));
        setSchemaVersion(chosen, 6);
    } else if (kind == "other columns") {
        QVERIFY(QFile::copy(m_backup, chosen));
        rebuildEventsWithOtherColumns(chosen);
    } else {
        makeFileOfAnotherProgram(chosen);
    }
    const QByteArray chosenBytes = fileBytes(chosen);

    QStringList texts;
    answerOfferThenQuit(DamagedDatabase(m_damaged.toStdString()), choice, chosen, &texts);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[1], "Unsupported Database: The database file \"" + chosen
                           + "\" is not a database of this version of Kestravion." + recoveryOffer);
    QVERIFY(fileBytes(chosen) == chosenBytes);
    for (const char *companion : {"-wal", "-shm", "-journal"})
        QVERIFY2(!QFile::exists(chosen + companion), companion);
    QVERIFY(fileBytes(m_damaged) == m_damagedBytes);
    QVERIFY(!QFile::exists(m_damaged + ".damaged"));
}

void DamagedDatabaseTest::titleFollowsTheRefusal_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("chosenKind");
    QTest::addColumn<QString>("title"); // of the box after the choice
    QTest::newRow("change to a damaged file") << "&Change Database..." << "damaged" << "Damaged Database";
    QTest::newRow("restore a damaged backup") << "&Restore from Backup..." << "damaged" << "Damaged Database";
    QTest::newRow("change to a missing file keeps the title") << "&Change Database..." << "missing"
                                                              << "Unsupported Database";
}

// The start refused a file of another version; the next file chosen is
// refused as damaged, and the box's title says so, or keeps its title for a
// file that could not be opened at all.
void DamagedDatabaseTest::titleFollowsTheRefusal()
{
    QFETCH(QString, choice);
    QFETCH(QString, chosenKind);
    QFETCH(QString, title);
    const QString foreign = m_station->database().folder() + QStringLiteral("/foreign.sqlite");
    QVERIFY(QFile::copy(m_backup, foreign));
    setSchemaVersion(foreign, 6);
    const QString chosen = chosenKind == "damaged" ? m_damaged : foreign + QStringLiteral(".missing");

    QStringList texts;
    answerOfferThenQuit(ForeignDatabase(foreign.toStdString()), choice, chosen, &texts);
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].startsWith("Unsupported Database: "), qPrintable(texts[0]));
    QVERIFY2(texts[1].startsWith(title + ": The database file \"" + chosen + "\"")
                 || texts[1].startsWith(title + ": Failed to open the database file."),
             qPrintable(texts[1]));
    QVERIFY(fileBytes(m_damaged) == m_damagedBytes);
}

void DamagedDatabaseTest::recoveredFileWithoutPasswordAsksForOne_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("withPassword");
    QTest::newRow("restore, backup with a password") << "&Restore from Backup..." << true;
    QTest::newRow("restore, backup without a password") << "&Restore from Backup..." << false;
    QTest::newRow("change, file with a password") << "&Change Database..." << true;
    QTest::newRow("change, file without a password") << "&Change Database..." << false;
}

// A file taken up by a recovery may be a copy of the installed database,
// with no administrator password: the first-run dialog sets one before the
// time confirmation asks for it, and the window starts with it.
void DamagedDatabaseTest::recoveredFileWithoutPasswordAsksForOne()
{
    QFETCH(QString, choice);
    QFETCH(bool, withPassword);
    QString chosen = m_backup;
    if (!withPassword) {
        chosen = m_station->database().folder() + QStringLiteral("/fresh.sqlite");
        QVERIFY(QFile::copy(TestDatabase::templatePath(), chosen));
        QVERIFY(QFile::setPermissions(chosen, QFile::ReadOwner | QFile::WriteOwner));
    }
    {
        std::lock_guard lock(settingsMutex());
        requireAdminValidSystemTime = true;
        saveAppSettings();
    }
    const QString password =
        withPassword ? QString::fromLatin1(StationFixture::adminPassword) : QString::fromLatin1(firstRunPassword);

    QStringList texts;
    ModalDialogDriver driver;
    driver.answer(choose(choice, &texts));
    if (!withPassword)
        driver.answer(answerStartDialog(&texts, password));
    driver.answer(answerStartDialog(&texts, password));
    ChosenFiles files({chosen});
    try {
        recoverFromDamagedDatabase(nullptr, DamagedDatabase(m_damaged.toStdString()));
    } catch (const QuitRequested &quit) {
        QFAIL(qPrintable(QStringLiteral("the recovery ended the process with %1").arg(quit.exitCode)));
    }
    auto window = start();

    QStringList expected{"Damaged Database: The database file \"" + m_damaged + "\" is damaged." + recoveryOffer};
    if (!withPassword)
        expected << "Set Administrator Password";
    expected << "System Date Time Validation";
    QCOMPARE(texts, expected);
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    QVERIFY(window);
    QCOMPARE(m_quitCode, -1);
    QVERIFY(!isAdminPasswordUnset());
    checkAdminPassword(password.toStdString());
}

QTEST_MAIN(DamagedDatabaseTest)
#include "tst_damageddatabase.moc"
