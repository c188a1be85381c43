/*
 * Checks that the departments and bulletins frames of the main window, reached by invoking a slot
 * by name, show their table with the expected row count inside the frame's bounds. Each row builds
 * its own station with a synthetic company, saves an unused server port under the settings lock,
 * then opens and exposes the window. After that it stores three bulletins, restores the
 * administrator login and invokes the row's slot. initTestCase applies the program look to the
 * application once, before any row runs.
 */
#include <mutex>

#include <QFrame>
#include <QTableView>
#include <QTest>

#include "app/applicationstylesheet.h"
#include "core/bulletin.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "lookchecks.h"
#include "mainwindow/timetracking.h"
#include "services/datainterfaces.h"
#include "services/ibulletindb.h"
#include "stationfixture.h"
#include "syntheticcompany.h"
#include "unusedport.h"

// The departments and bulletins frames of the real main window under X, as
// the administrator meets them after picking their tiles.
class PeopleFramesLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void frames_data();
    void frames();
};

namespace {


// Stores one active bulletin that runs from midnight today to 23:59:59 six days later, so it
// covers the current date whenever the test runs. It is written through the global bulletinDB, so
// a station database must already be in place.
void storeBulletin(const char *title, int target, int deptId)
{
    Bulletin bulletin;
    bulletin.Title = title;
    bulletin.Content = "text";
    bulletin.IsActive = 1;
    bulletin.Target = target;
    bulletin.DeptID = deptId;
    bulletin.StartDate = qDateTimeToTm(QDateTime(QDate::currentDate(), QTime(0, 0)));
    bulletin.EndDate = qDateTimeToTm(QDateTime(QDate::currentDate().addDays(6), QTime(23, 59, 59)));
    bulletinDB->addBulletin(&bulletin);
}

} // namespace

void PeopleFramesLookTest::initTestCase()
{
    applyProgramLook(*qApp);
}

void PeopleFramesLookTest::frames_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("frameName");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<int>("rows");
    // Both rows expect 3 rows: three departments from options.departments, and the three bulletins
    // stored in frames.
    QTest::newRow("mainwindow-departments") << "slotShowFrameDepartmentsManagement" << "frameDepartmentManagement"
                                            << "tblDepartmentList" << 3;
    QTest::newRow("mainwindow-bulletins") << "slotShowFrameBulletinBoardsManagement" << "frameBulletinBoard"
                                          << "tblBulletinBoard" << 3;
}

void PeopleFramesLookTest::frames()
{
    QFETCH(QString, slot);
    QFETCH(QString, frameName);
    QFETCH(QString, tableName);
    QFETCH(int, rows);

    StationFixture station;
    QVERIFY(station.isValid());
    SyntheticCompanyOptions options;
    options.employees = 8;
    options.departments = 3;
    options.lastDay = options.firstDay.addDays(2);
    fillSyntheticCompany(options);
    {
        // The port is set and saved under settingsMutex before the window is constructed.
        std::lock_guard lock(settingsMutex());
        serverPort = unusedLocalPort();
        saveAppSettings();
    }

    timetracking window(false);
    window.resize(1100, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Bulletins are stored only after the window is exposed and before the slot runs, so the
    // bulletins table is filled when the frame is shown.
    storeBulletin("Canteen closed on Friday", AllTarget, 0);
    storeBulletin("Stock count after work", DeptTarget, 1);
    storeBulletin("Safety training", EmpTarget, 0);
    window.restoreAdminLogin();
    // invokeMethod returns false when the window has no invokable member by that name, which fails
    // the row.
    QVERIFY(QMetaObject::invokeMethod(&window, qPrintable(slot)));
    // Lets pending events run so the frame is shown and laid out before its visibility and
    // geometry are read.
    QTest::qWait(100);

    auto *frame = window.findChild<QFrame *>(frameName);
    QVERIFY(frame->isVisible());
    auto *table = window.findChild<QTableView *>(tableName);
    QCOMPARE(table->model()->rowCount(), rows);
    // The table's geometry, mapped into the frame, must lie wholly inside the frame's own rect.
    QVERIFY(frame->rect().contains(geometryIn(frame, table)));
    shoot(&window, QString::fromLatin1(QTest::currentDataTag()));
}

QTEST_MAIN(PeopleFramesLookTest)
#include "tst_peopleframeslook.moc"
