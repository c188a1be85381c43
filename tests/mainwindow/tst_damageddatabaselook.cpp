/*
 * Runs recoverFromDamagedDatabase on a made-up path while a ModalDialogDriver answers the box it
 * shows: the answer waits until the box is exposed, shoots it, checks that its three buttons lie
 * wholly within it at their hinted width or more, and clicks Quit.
 */
#include <QTest>

#include <QMessageBox>
#include <QPushButton>

#include "lookchecks.h"
#include "mainwindow/damageddatabaseprompt.h"
#include "mainwindow/quitprocess.h"
#include "modaldialogdriver.h"
#include "storage/databaseopening.h"

// The box the start shows for a damaged database, under X: the text with
// the file's path whole, and the three choices side by side within it.
class DamagedDatabaseLookTest : public QObject
{
    Q_OBJECT

private slots:
    void damagedDatabaseBox();
};

void DamagedDatabaseLookTest::damagedDatabaseBox()
{
    // Throwing in place of quitting lets the catch below read Quit's exit code, 1, and the test go
    // on.
    setQuitProcessFunction([](int exitCode) { throw QuitRequested{exitCode}; });
    const QString path = QStringLiteral("/var/lib/Brimost/Kestravion/default.sqlite");
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTest::qWait(200);
        shoot(box, QStringLiteral("damaged-database"));
        const QList<QPushButton *> buttons = box->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 3);
        for (QPushButton *button : buttons) {
            // Each button's rectangle, moved into the box's coordinates from its top-left corner,
            // must fit inside the box's own rectangle.
            QVERIFY(box->rect().contains(QRect(button->mapTo(box, QPoint(0, 0)), button->size())));
            QVERIFY(button->width() >= button->sizeHint().width());
        }
        ModalDialogDriver::clickButton(box, QStringLiteral("&Quit"));
    });
    try {
        recoverFromDamagedDatabase(nullptr, DamagedDatabase(path.toStdString()));
        QFAIL("Quit must end the process");
    } catch (const QuitRequested &quit) {
        QCOMPARE(quit.exitCode, 1);
    }
    QVERIFY(driver.allAnswered());
    // Clears the throwing hook once the box has been answered.
    setQuitProcessFunction({});
}

QTEST_MAIN(DamagedDatabaseLookTest)
#include "tst_damageddatabaselook.moc"
