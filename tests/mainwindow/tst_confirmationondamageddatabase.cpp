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
    void offerThenConfirmation_data();
    void offerThenConfirmation();
};

void ConfirmationOnDamagedDatabaseTest::offerThenConfirmation_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("refusal"); // the box's title and what it says of the file
    const QString damaged = QStringLiteral("Damaged Database: The database file \"%1\" is damaged.");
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

    const bool restore = choice != "&Quit";
    QStringList texts;
    ModalDialogDriver driver;
    driver.answer(answerStartDialog(&texts, QString::fromLatin1(StationFixture::adminPassword)));
    driver.answer([&](QWidget *box) {
        saveScreenshot(box, QStringLiteral("damaged-database-confirmation-offer"));
        choose(choice, &texts)(box);
    });
    if (restore)
        driver.answer(answerStartDialog(&texts, QString::fromLatin1(StationFixture::adminPassword)));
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
    QCOMPARE(getDatabasePath(), damaged.toStdString());
    QCOMPARE(intOf("select count(*) from Employees"), 20);
    QVERIFY(fileBytes(damaged + ".damaged") == damagedBytes);
}

QTEST_MAIN(ConfirmationOnDamagedDatabaseTest)
#include "tst_confirmationondamageddatabase.moc"
