/*
 * Builds the real main window over six employees in two departments, with events on each of the
 * thirty days up to yesterday, and logs the administrator in. It then opens the events,
 * departments, reports and tools tiles in turn, pressing Back between them to return to the tiles.
 * Each page must lie inside its frame and the frame inside the window, and each view is saved as a
 * screenshot. Last, the about box is opened and a dialog driver photographs and accepts it, and
 * its title must be the only one seen.
 */
#include <mutex>

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "app/applicationstylesheet.h"
#include "core/settings.h"
#include "lookchecks.h"
#include "mainwindow/timetracking.h"
#include "modaldialogdriver.h"
#include "stationfixture.h"
#include "syntheticcompany.h"
#include "ui/events/eventwidget.h"
#include "ui/people/departmentlist.h"
#include "ui/reports/reportconfiguration.h"

// The administrator's pages inside the real main window, under X: the
// events of one employee a page at a time, the departments and the reports.
class MainWindowPagesLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesInTheWindow();
};

namespace {

template <typename T>
T *child(QWidget *parent, const char *name)
{
    // Finds a child by object name at any depth; the result is null when no child has that name.
    return parent->findChild<T *>(QLatin1String(name));
}

// The page sits inside its frame, and the frame inside the window.
void checkInside(QWidget *window, QWidget *frame, QWidget *page)
{
    QVERIFY(page->isVisible());
    // Checked against a rectangle at the outer widget's origin with its own size, so any part
    // lying past the window or frame edge fails.
    QVERIFY(QRect(QPoint(0, 0), window->size()).contains(geometryIn(window, frame)));
    QVERIFY(QRect(QPoint(0, 0), frame->size()).contains(geometryIn(frame, page)));
}

} // namespace

void MainWindowPagesLookTest::initTestCase()
{
    applyProgramLook(*qApp);
}

void MainWindowPagesLookTest::pagesInTheWindow()
{
    StationFixture station;
    QVERIFY(station.isValid());
    SyntheticCompanyOptions options;
    options.employees = 6;
    options.departments = 2;
    options.firstDay = QDate::currentDate().addDays(-30);
    // Thirty days ending yesterday: enough events that one employee's table needs more than one
    // page.
    options.lastDay = QDate::currentDate().addDays(-1);
    fillSyntheticCompany(options);

    timetracking window(false);
    window.resize(1200, 780);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.restoreAdminLogin();

    // Events: the first employee of the first department, all events, the
    // page bar at its last page.
    child<QToolButton>(&window, "toolEvent")->click();
    auto *events = window.findChild<EventWidget *>();
    auto *frame = child<QFrame>(&window, "frameAttendanceEventManagement");
    checkInside(&window, frame, events);
    child<QComboBox>(events, "cbViewType")->setCurrentIndex(5);
    auto *tree = child<QTreeView>(events, "tvwEmployee");
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    QVERIFY(model && model->rowCount() > 0);
    const QModelIndex employee = model->index(0, 0, model->index(0, 0));
    // Selects the row and emits clicked by hand instead of clicking with the mouse, so the
    // employee is picked without depending on where the row is drawn.
    tree->selectionModel()->select(employee, QItemSelectionModel::ClearAndSelect);
    emit tree->clicked(employee);
    // Polls until the page has loaded the employee's events and split them into pages.
    QTRY_VERIFY(events->pageCount() > 1);
    QVERIFY(events->eventModel()->rowCount() > 0);
    shoot(&window, QStringLiteral("mainwindow-events-frame"));

    child<QToolButton>(&window, "toolButtonBack")->click();
    child<QToolButton>(&window, "toolDepartment")->click();
    auto *departments = window.findChild<DepartmentList *>();
    checkInside(&window, child<QFrame>(&window, "frameDepartmentManagement"), departments);
    QCOMPARE(child<QTableView>(departments, "tblDepartmentList")->model()->rowCount(), 2);
    shoot(&window, QStringLiteral("mainwindow-departments-frame"));

    child<QToolButton>(&window, "toolButtonBack")->click();
    child<QToolButton>(&window, "toolReports")->click();
    auto *reports = window.findChild<ReportConfiguration *>();
    checkInside(&window, child<QFrame>(&window, "frameReportsManagement"), reports);
    shoot(&window, QStringLiteral("mainwindow-reports-frame"));

    child<QToolButton>(&window, "toolButtonBack")->click();
    child<QToolButton>(&window, "toolTools")->click();
    auto *tools = child<QFrame>(&window, "frameTools");
    QVERIFY(tools->isVisible());
    // Each of these buttons must lie wholly inside the tools frame.
    for (const char *name : {"toolBackup_data", "toolRestore_data", "toolChange_database", "toolChange_password",
                             "toolSettings"})
        QVERIFY2(QRect(QPoint(0, 0), tools->size()).contains(geometryIn(tools, child<QToolButton>(tools, name))),
                 name);
    shoot(&window, QStringLiteral("mainwindow-tools-frame"));

    ModalDialogDriver driver;
    driver.answer([](QWidget *dialog) {
        // A short wait so the dialog is painted before it is photographed.
        QTest::qWait(200);
        shoot(dialog, QStringLiteral("mainwindow-about-box"));
        qobject_cast<QDialog *>(dialog)->accept();
    });
    child<QToolButton>(&window, "toolButtonAbout")->click();
    QVERIFY(driver.allAnswered());
    QCOMPARE(driver.seenTitles(), QStringList{QStringLiteral("About Kestravion")});
}

QTEST_MAIN(MainWindowPagesLookTest)
#include "tst_mainwindowpageslook.moc"
