#include <memory>
#include <mutex>

#include <QMessageBox>
#include <QTest>

#include "core/settings.h"
#include "mainwindow/damageddatabaseprompt.h"
#include "mainwindow/timetracking.h"
#include "modaldialogdriver.h"
#include "rawsql.h"
#include "recoveryanswers.h"
#include "stationfixture.h"
#include "filedamage.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"

// The start on a damaged database file: the program says so, with the path,
// writes nothing into the file, and offers restore, change or quit. The
// window tests come first: a database opens once per process.
class DamagedDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void quitLeavesTheFileAsItWas_data();
    void quitLeavesTheFileAsItWas();
    void restoreFromBackupAtStart();
    void changeToAnotherDatabase();
    void refusedChoiceIsSaidAndAskedAgain();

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
    QTest::newRow("cut to 40 percent") << "cut";
    QTest::newRow("shorter than a header") << "short";
    QTest::newRow("not a database") << "foreign";
    QTest::newRow("an index out of step with its table") << "index";
}

void DamagedDatabaseTest::quitLeavesTheFileAsItWas()
{
    QFETCH(QString, damage);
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
    QCOMPARE(texts,
             QStringList{"Damaged Database: The database file \"" + m_damaged + "\" is damaged." + recoveryOffer});
    QVERIFY(fileBytes(m_damaged) == m_damagedBytes);
    // The check reads through SQLite, which may leave an empty log beside
    // the file; nothing is logged for it.
    QCOMPARE(QFileInfo(m_damaged + "-wal").size(), 0);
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
    QVERIFY(fileBytes(m_backup) == backupBytes);
    std::lock_guard lock(settingsMutex());
    QCOMPARE(databaseFullPath, m_damaged.toStdString());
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

QTEST_MAIN(DamagedDatabaseTest)
#include "tst_damageddatabase.moc"
