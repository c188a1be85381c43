/*
 * Runs seven management pages at two window sizes, fourteen rows in all. Each row builds a fresh
 * station and a month of data for six employees, with shifts, rounding rules and absences. After
 * the administrator logs in, the row calls the window slot named in its data to show the page. On
 * the events page it also picks the first employee, so the table has rows. After a screenshot
 * named by the data tag, hiddenHeaderTexts and cutCellTexts list the texts that do not fit, and
 * only empty lists pass.
 */
#include <mutex>

#include <QComboBox>
#include <QFrame>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include "app/applicationstylesheet.h"
#include "core/settings.h"
#include "lookchecks.h"
#include "mainwindow/timetracking.h"
#include "stationfixture.h"
#include "syntheticcompany.h"
#include "ui/events/eventwidget.h"

// Every management page of the real main window under X, at the window's
// first size and at 1280 x 800: no column header is cut off unseen (a header
// too narrow for its text shows it shortened and whole in its tool tip), and
// the dates and times of the events and shifts tables show whole.
class PageColumnsLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pages_data();
    void pages();
};


void PageColumnsLookTest::initTestCase()
{
    applyProgramLook(*qApp);
}

void PageColumnsLookTest::pages_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("frameName");
    // Each page's name for the data tag, the window slot that shows it, and its frame's object
    // name.
    const struct {
        const char *name;
        const char *slot;
        const char *frame;
    } pages[] = {
        {"departments", "slotShowFrameDepartmentsManagement", "frameDepartmentManagement"},
        {"employees", "slotShowFrameEmployeesManagement", "frameEmployeeManagement"},
        {"events", "slotShowFrameEventManagement", "frameAttendanceEventManagement"},
        {"exceptions", "slotShowFrameExceptionManagement", "frameExceptionManagement"},
        {"shifts", "slotShowFrameShiftManagement", "frameShiftManagement"},
        {"reports", "slotShowFrameReportsManagement", "frameReportsManagement"},
        {"bulletins", "slotShowFrameBulletinBoardsManagement", "frameBulletinBoard"},
    };
    // Every page at both sizes; the tag carries the page and size, for example
    // page-events-1280x800.
    for (const QSize &size : {QSize(676, 429), QSize(1280, 800)}) {
        for (const auto &page : pages)
            QTest::addRow("page-%s-%dx%d", page.name, size.width(), size.height())
                << size << QString::fromLatin1(page.slot) << QString::fromLatin1(page.frame);
    }
}

void PageColumnsLookTest::pages()
{
    QFETCH(QSize, size);
    QFETCH(QString, slot);
    QFETCH(QString, frameName);

    StationFixture station;
    QVERIFY(station.isValid());
    SyntheticCompanyOptions options;
    options.employees = 6;
    options.departments = 2;
    options.firstDay = QDate(2023, 3, 1);
    options.lastDay = QDate(2023, 3, 31);
    options.shifts = true;
    options.roundingRules = true;
    options.absences = true;
    fillSyntheticCompany(options);
    {
        std::lock_guard lock(settingsMutex());
        // Shifts are switched on before the window is built, so the shifts page is made with
        // shifts in use.
        usingShift = true;
    }

    timetracking window(false);
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.restoreAdminLogin();
    // Shows the page by calling, by name, the window slot given in the row, and fails the row if
    // no such slot exists.
    QVERIFY(QMetaObject::invokeMethod(&window, qPrintable(slot)));
    auto *frame = window.findChild<QFrame *>(frameName);
    QVERIFY(frame && frame->isVisible());

    // Only the events page needs an employee chosen before its table fills; the other pages have
    // no EventWidget and skip this.
    if (auto *events = frame->findChild<EventWidget *>()) {
        events->findChild<QComboBox *>(QStringLiteral("cbViewType"))->setCurrentIndex(5); // all events
        auto *tree = events->findChild<QTreeView *>(QStringLiteral("tvwEmployee"));
        auto *model = qobject_cast<QStandardItemModel *>(tree->model());
        QVERIFY(model && model->rowCount() > 0);
        const QModelIndex employee = model->index(0, 0, model->index(0, 0));
        tree->selectionModel()->select(employee, QItemSelectionModel::ClearAndSelect);
        emit tree->clicked(employee);
        QTRY_VERIFY(events->eventModel() && events->eventModel()->rowCount() > 0);
    }
    // Gives layout and header sizing time to settle before the screenshot and the checks.
    QTest::qWait(200);
    shoot(&window, QString::fromLatin1(QTest::currentDataTag()));
    const QStringList cut = hiddenHeaderTexts(frame);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    // Only the events and shifts tables are checked cell by cell; pages without either table skip
    // the loop body.
    for (const char *name : {"tblEvent", "tblShift"}) {
        if (auto *table = frame->findChild<QTableView *>(QLatin1String(name))) {
            const QStringList cells = cutCellTexts(table);
            QVERIFY2(cells.isEmpty(), qPrintable(cells.join(QStringLiteral("; "))));
        }
    }
}

QTEST_MAIN(PageColumnsLookTest)
#include "tst_pagecolumnslook.moc"
