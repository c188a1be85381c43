#include <memory>
#include <mutex>

#include <QFile>

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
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

namespace {

// Answers the start-up time confirmation as the administrator does: types
// the password and confirms. A confirmation that stays open notes its error
// line and is left by Exit.
ModalDialogDriver::Answer confirmTime(QStringList *texts)
{
    return [texts](QWidget *dialog) {
        texts->append(dialog->windowTitle());
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("txtPass"));
        QVERIFY(password);
        QTest::keyClicks(password, QString::fromLatin1(StationFixture::adminPassword));
        saveScreenshot(dialog, QStringLiteral("damaged-database-confirmation-%1").arg(texts->size()));
        ModalDialogDriver::clickButton(dialog, QStringLiteral("&Confirm"));
        if (dialog->isVisible()) {
            texts->append(QStringLiteral("still open: ")
                          + dialog->findChild<QLabel *>(QStringLiteral("lblError"))->text());
            ModalDialogDriver::clickButton(dialog, QStringLiteral("&Exit"));
        }
    };
}

} // namespace

// The time confirmation at start opens the database itself. A damaged file
// found there brings the offer of every start (restore, change, quit), and
// the confirmation is asked again on the database then in place. One process
// opens one database, so the rows run in this order: Quit first.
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
    QTest::newRow("quit") << "&Quit";
    QTest::newRow("restore from backup") << "&Restore from Backup...";
}

void ConfirmationOnDamagedDatabaseTest::offerThenConfirmation()
{
    QFETCH(QString, choice);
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
    QVERIFY(overwrite(damaged, QFileInfo(damaged).size() / 2, noise(8192)));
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
    driver.answer(confirmTime(&texts));
    driver.answer([&](QWidget *box) {
        saveScreenshot(box, QStringLiteral("damaged-database-confirmation-offer"));
        choose(choice, &texts)(box);
    });
    if (restore)
        driver.answer(confirmTime(&texts));
    ChosenFiles files({backup});
    std::unique_ptr<timetracking> window;
    int quitCode = -1;
    try {
        window = std::make_unique<timetracking>(false);
    } catch (const QuitRequested &quit) {
        quitCode = quit.exitCode;
    }

    QStringList expected{"System Date Time Validation",
                         "Damaged Database: The database file \"" + damaged + "\" is damaged." + recoveryOffer};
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
