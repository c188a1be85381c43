/*
 * Shows the date and time validation dialog with the application's style sheet and saves two
 * screenshots, one at start and one after a wrong password, for a person to compare by eye.
 * initTestCase sets up the database and its administrator password, points databaseFullPath at it
 * and installs the style sheet before any dialog is built.
 */
#include <QTest>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>

#include "app/applicationstylesheet.h"
#include "app/systemdatetimevalidation.h"
#include "core/settings.h"
#include "screenshot.h"
#include "storage/adminpassword.h"
#include "storage/defaultrows.h"
#include "testdatabase.h"

// Pictures of the dialog under a real X server, for a person to look at.
class SystemDatetimeValidationLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screenshots();

private:
    TestDatabase m_db;
};

void SystemDatetimeValidationLookTest::initTestCase()
{
    QVERIFY(m_db.isValid());
    initDefaultRows();
    setAdminPassword("secret12");
    // The lock lasts until the function returns, so it also covers the style sheet call.
    QMutexLocker lock(&settingsMutex());
    databaseFullPath = m_db.path();
    qApp->setStyleSheet(applicationStyleSheet());
}

void SystemDatetimeValidationLookTest::screenshots()
{
    SystemDatetimeValidation dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString start = saveScreenshot(&dialog, QStringLiteral("systemdatetimevalidation"));
    QVERIFY2(!start.isEmpty(), "no screenshot written");
    // Loading the written file proves it holds a readable image, not just that a path came back.
    QVERIFY(!QImage(start).isNull());

    auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("txtPass"));
    // Any text other than the password makes Confirm show the error line measured below.
    QTest::keyClicks(field, QStringLiteral("wrong"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btConfirm")), Qt::LeftButton);
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("lblError"));
    QVERIFY(error->isVisible());
    // The whole error line fits inside the dialog.
    QVERIFY(dialog.rect().contains(QRect(error->mapTo(&dialog, QPoint(0, 0)), error->size())));
    const QString failed = saveScreenshot(&dialog, QStringLiteral("systemdatetimevalidation-error"));
    QVERIFY2(!failed.isEmpty(), "no screenshot written");
}

QTEST_MAIN(SystemDatetimeValidationLookTest)
#include "tst_systemdatetimevalidationlook.moc"
