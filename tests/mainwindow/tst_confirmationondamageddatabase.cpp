/*
 * Sets up a damaged or foreign database file and requires the start-up time confirmation. It then
 * builds the main window while a ModalDialogDriver answers each modal dialog in turn and collects
 * what each one says. On quit, the window's constructor throws QuitRequested, and its exit code is
 * checked. The test also checks that the file's bytes are unchanged and that no database stays
 * open. On restore, it checks that the chosen backup now sits at the original path and that the
 * damaged file was kept beside it.
 */
#include <memory>
#include <mutex>

#include <QFile>

#include <QFileInfo>
#include <QTest>

#include "core/settings.h"
#include "filedamage.h"
#include "mainwindow/timetracking.h"
#include "modaldialogdriver.h"
#include "rawsql.h"
#include "recoveryanswers.h"
#include "screenshot.h"
#include "stationfixture.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"

// The time confirmation at start opens the database itself. A damaged file,
// or one not this program's, found there brings the offer of every start
// (restore, change, quit), and the confirmation is asked again on the
// database then in place. One process opens one database, so the rows run in
// this order: Quit first.
class ConfirmationOnDamagedDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    // Each _data function supplies the rows for the slot of the same name, and QFETCH reads them.
    void offerNeedsTheFilesPassword_data();
    void offerNeedsTheFilesPassword();
    void offerThenConfirmation_data();
    void offerThenConfirmation();
};

void ConfirmationOnDamagedDatabaseTest::offerNeedsTheFilesPassword_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("said"); // what the confirmation and the offer say, in turn
    const QString confirmation = QStringLiteral("System Date Time Validation");
    // This row copies a working database and puts its index out of step. The file's password can
    // still be read, so the wrong password is refused and no recovery offer follows.
    QTest::newRow("damaged, its password readable")
        << "index" << QStringList{confirmation, QStringLiteral("still open: Password was wrong.")};
    // This row writes plain text that is not a database. The expected offer gets the file's path
    // later, through arg(damaged).
    QTest::newRow("not a database")
        << "text"
        << QStringList{confirmation,
                       QStringLiteral("Damaged Database: The database file \"%1\" is damaged.\n\nThe administrator "
                                      "password could not be checked: the file holds none that can be read.")
                           + recoveryOffer};
}

// A wrong password at the time confirmation brings no offer for a damaged
// file whose own password can be read; one whose password cannot be read
// brings it, saying that the password was not checked. Every row quits.
void ConfirmationOnDamagedDatabaseTest::offerNeedsTheFilesPassword()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, said);
    StationFixture station;
    QVERIFY(station.isValid());
    fillSyntheticCompany(SyntheticCompanyOptions{});
    // All sessions are closed so that no connection still holds the station database while it is
    // copied.
    closeAllSessions();
    const QString damaged = station.database().folder() + QStringLiteral("/company.sqlite");
    // QFile::copy does not overwrite an existing file, so any earlier file is removed first.
    QFile::remove(damaged);
    if (damage == "index") {
        QVERIFY(QFile::copy(station.database().filePath(), damaged));
        putIndexOutOfStep(damaged);
    } else {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Hours of the staff, one a line.\n").repeated(40));
    }
    // These bytes are kept to prove that nothing at start-up writes to the damaged file.
    const QByteArray damagedBytes = fileBytes(damaged);
    {
        std::lock_guard lock(settingsMutex());
        databaseFullPath = damaged.toStdString();
        // With this set, start-up asks for the time confirmation, which is what opens the database
        // here.
        requireAdminValidSystemTime = true;
        saveAppSettings();
    }

    QStringList texts;
    ModalDialogDriver driver;
    // The confirmation is answered with a password that is not the administrator's.
    driver.answer(confirmTimeWith(&texts, QStringLiteral("zzzz")));
    // Only the non-database row expects a second dialog, the recovery offer, which the test
    // captures and then answers with Quit.
    if (damage != "index") {
        driver.answer([&texts](QWidget *box) {
            saveScreenshot(box, QStringLiteral("damaged-database-unchecked-password-offer"));
            choose(QStringLiteral("&Quit"), &texts)(box);
        });
    }
    // The value -1 remains only if the constructor returns without throwing QuitRequested.
    int quitCode = -1;
    try {
        timetracking window(false);
    } catch (const QuitRequested &quit) {
        quitCode = quit.exitCode;
    }

    QCOMPARE(texts.join('|'), said.join('|').arg(damaged));
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    // The row that gets no offer ends with exit code 0; quitting from the offer gives 1.
    QCOMPARE(quitCode, damage == "index" ? 0 : 1);
    QVERIFY(fileBytes(damaged) == damagedBytes);
    QVERIFY(!isDatabaseOpen());
}

void ConfirmationOnDamagedDatabaseTest::offerThenConfirmation_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("refusal"); // the box's title and what it says of the file
    const QString damaged = QStringLiteral("Damaged Database: The database file \"%1\" is damaged.");
    // Noise rows overwrite 8192 bytes at mid-file. The byte 60 row overwrites 4 bytes at offset 60
    // and expects the unsupported-database wording instead.
    QTest::newRow("quit") << "&Quit" << "noise" << damaged;
    QTest::newRow("quit, another version") << "&Quit" << "byte 60"
                                           << QStringLiteral("Unsupported Database: The database file \"%1\" is not "
                                                             "a database of this version of Kestravion.");
    QTest::newRow("restore from backup") << "&Restore from Backup..." << "noise" << damaged;
}

void ConfirmationOnDamagedDatabaseTest::offerThenConfirmation()
{
    QFETCH(QString, choice);
    QFETCH(QString, damage);
    QFETCH(QString, refusal);
    StationFixture station;
    QVERIFY(station.isValid());
    fillSyntheticCompany(SyntheticCompanyOptions{});
    closeAllSessions();
    // The default database of the data folder, with noise past its header.
    const QString damaged = QString::fromStdString(defaultDatabasePath);
    // The backup is an undamaged copy taken before the damage, and it is what a restore will
    // choose.
    const QString backup = station.database().folder() + QStringLiteral("/backup.sqlite");
    QVERIFY(QFile::copy(station.database().filePath(), backup));
    QFile::remove(damaged);
    QVERIFY(QFile::copy(station.database().filePath(), damaged));
    if (damage == "noise")
        QVERIFY(overwrite(damaged, QFileInfo(damaged).size() / 2, noise(8192)));
    else
        QVERIFY(overwrite(damaged, 60, noise(4)));
    const QByteArray damagedBytes = fileBytes(damaged);
    {
        std::lock_guard lock(settingsMutex());
        databaseFullPath = damaged.toStdString();
        requireAdminValidSystemTime = true;
        saveAppSettings();
    }

    // Any choice other than Quit counts as a restore.
    const bool restore = choice != "&Quit";
    QStringList texts;
    ModalDialogDriver driver;
    // The first confirmation gets the correct administrator password, yet the damage still brings
    // the offer.
    driver.answer(answerStartDialog(&texts, QString::fromLatin1(StationFixture::adminPassword)));
    driver.answer([&](QWidget *box) {
        saveScreenshot(box, QStringLiteral("damaged-database-confirmation-offer"));
        choose(choice, &texts)(box);
    });
    // After a restore, the confirmation is asked again on the restored database, so one more
    // dialog is expected.
    if (restore)
        driver.answer(answerStartDialog(&texts, QString::fromLatin1(StationFixture::adminPassword)));
    // ChosenFiles answers the file chooser with the backup path and records each chooser's
    // caption.
    ChosenFiles files({backup});
    std::unique_ptr<timetracking> window;
    int quitCode = -1;
    try {
        window = std::make_unique<timetracking>(false);
    } catch (const QuitRequested &quit) {
        quitCode = quit.exitCode;
    }

    QStringList expected{"System Date Time Validation", refusal.arg(damaged) + recoveryOffer};
    if (restore)
        expected << "System Date Time Validation";
    QCOMPARE(texts, expected);
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.unexpectedTitles(), QStringList());
    if (!restore) {
        QCOMPARE(quitCode, 1);
        QVERIFY(!window);
        QVERIFY(fileBytes(damaged) == damagedBytes);
        QVERIFY(!isDatabaseOpen());
        return;
    }
    QVERIFY(window);
    QCOMPARE(files.captions, QStringList{"Restore Database Kestravion"});
    // The restored database stays at the damaged file's path and holds the synthetic company's 20
    // employees. The damaged original is kept, byte for byte, with a .damaged suffix.
    QCOMPARE(getDatabasePath(), damaged.toStdString());
    QCOMPARE(intOf("select count(*) from Employees"), 20);
    QVERIFY(fileBytes(damaged + ".damaged") == damagedBytes);
}

QTEST_MAIN(ConfirmationOnDamagedDatabaseTest)
#include "tst_confirmationondamageddatabase.moc"
