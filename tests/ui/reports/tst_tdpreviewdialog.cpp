/*
 * Drives the report preview dialog through its widgets while its modal loop runs, against a fresh
 * test database that each test fills with employees and check events. runWith answers the first
 * modal window with the test's checks and then rejects it, so every check sees the dialog fully
 * opened and drawn. The tests cover paging, zoom, the sort box of the status report, page
 * recounting after a re-sort, empty and failing builds, the selection fetch helper, and printing
 * through a replaced print dialog. The print-dialog hook and the database are cleared after every
 * test, so each test installs its own.
 */
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/errorhelper.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "pagescene.h"
#include "reportfixture.h"
#include "screenshot.h"
#include "services/departmentmanager.h"
#include "core/department.h"
#include "services/idepartmentdb.h"
#include "testdatabase.h"
#include "rawsql.h"
#include "tmfields.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportdesktop.h"
#include "ui/reports/reportfetch.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"

namespace {

// Finds a widget of the dialog by object name; a miss writes the name to the log and hands null
// back to the caller.
template <class T>
T *child(QWidget *dialog, const char *name)
{
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

// Overload for the dialog that looks in its scene.
bool sceneHasText(TDPreviewDialog &dialog, const QString &text)
{
    return sceneHasText(dialog.scene, text);
}

// Counts page objects in the raw PDF bytes, or returns -1 when the file cannot be opened; "[^s]"
// keeps the "/Pages" tree node out of the count.
int countPdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Compiled once and reused by every call.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// Department service whose department list always throws VKR_DB_FAILED, so building the report
// fails at that step.
class FailingDepartments : public DepartmentManager
{
public:
    void getAllDepartments(std::vector<Department> *) override { throw RetExcept(VKR_DB_FAILED); }
};

// Runs the preview; check runs inside its modal loop, then the preview closes.
void runWith(TDPreviewDialog &dialog, const std::function<void(TDPreviewDialog &)> &check)
{
    // The answer is registered before runPreview because runPreview blocks in its modal loop until
    // the answer rejects the window.
    ModalDialogDriver driver;
    driver.answer([&](QWidget *shown) {
        check(dialog);
        static_cast<QDialog *>(shown)->reject();
    });
    dialog.runPreview();
    // allAnswered proves that a modal window did appear; an empty title list proves that no other
    // one appeared.
    QVERIFY(driver.allAnswered());
    QVERIFY(driver.unexpectedTitles().isEmpty());
}

// The same fixed date is passed as both ends of the period in every test here.
struct tm noPeriod()
{
    return makeTm(2015, 3, 1);
}

} // namespace

// Each slot runs with a database created in init and dropped in cleanup.
class TDPreviewDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pagesZoomAndControls();
    void firstViewFollowsTheSortBox();
    void resortRefetchesAndReleasesTheOldModel();
    void sortChosenWhileOneIsDrawnWaitsForIt();
    void pageChangedWhileASortDrawsIsDrawnAfterIt();
    void resortCountsThePagesAgain_data();
    void resortCountsThePagesAgain();
    void sortBoxOnlyForStatus_data();
    void sortBoxOnlyForStatus();
    void emptyReportDisablesActions();
    void failedBuildShowsErrorThenOpens();
    void fetchFailingForSecondEmployeeKeepsTheFirst();
    void printsThroughThePrintDialog();
    void printLeavesThePageShown_data();
    void printLeavesThePageShown();

private:
    // Stores employees E0001 up to count, with check events that vary by number.
    void storeEmployees(int count);

    // Created anew by init for each test and reset by cleanup.
    std::unique_ptr<TestDatabase> m_db;
};

void TDPreviewDialogTest::initTestCase()
{
    // Set once here; failedBuildShowsErrorThenOpens sets it again after it swaps the department
    // service.
    setMode(APP_MODE_STANDALONE);
    // URL opening is stubbed to report success without opening anything.
    setOpenUrlFunction([](const QUrl &) { return true; });
}

void TDPreviewDialogTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
}

void TDPreviewDialogTest::cleanup()
{
    // An empty function drops the hook, so a lambda that captured a finished test's locals cannot
    // be called again.
    setPrintDialogFunction({});
    m_db.reset();
}

void TDPreviewDialogTest::storeEmployees(int count)
{
    // Example: i = 4 gives E0004 with first name firsts[4] and last name lasts[0], plus a check-in
    // at 8:04. i = 5 gets no event at all, and i = 15 gets only a check-out.
    static const char *const firsts[] = {"Ada", "Alan", "Grace", "Edsger", "Barbara", "Donald", "Frances"};
    static const char *const lasts[] = {"Lovelace", "Turing", "Hopper", "Dijkstra", "Liskov", "Knuth", "Allen"};
    for (int i = 1; i <= count; ++i) {
        // Four digits zero-padded (7 gives "E0007"), so text order matches number order, which the
        // SQL comparison in resortCountsThePagesAgain relies on.
        const std::string id = QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        storeNamedEmployee(id, firsts[i % 7], lasts[(i / 7) % 7]);
        // Check-in (type 0) for every number that is not a multiple of 5, at hour 7, 8 or 9.
        if (i % 5 != 0)
            storeCheck(id, makeTm(2023, 3, 6, 7 + i % 3, i % 60, 0), 0);
        // Check-out (type 1) at 17:00 for multiples of 3.
        if (i % 3 == 0)
            storeCheck(id, makeTm(2023, 3, 6, 17, i % 60, 0), 1);
    }
}

void TDPreviewDialogTest::pagesZoomAndControls()
{
    // 80 rows plus two closing lines make 82 lines, and 82 at 36 per page needs 3 pages.
    storeEmployees(80); // 82 lines: three pages of 36
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    QCOMPARE(dialog.pageCount, 3);
    // The spy is made before the preview runs, so its single count inside the loop is the one
    // message sent on opening.
    QSignalSpy changed(&dialog, &TDPreviewDialog::changeMessage);

    runWith(dialog, [&](TDPreviewDialog &d) {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(d.windowTitle(), QString("Employee Status Report"));
        auto *spin = child<QSpinBox>(&d, "pageSpinBox");
        auto *slider = child<QSlider>(&d, "horizontalSlider");
        QCOMPARE(spin->value(), 1);
        QCOMPARE(spin->suffix(), QString(" / 3"));
        QCOMPARE(spin->maximum(), 3);
        QCOMPARE(slider->maximum(), 3);
        QCOMPARE(d.currentPage, 1);
        QVERIFY(sceneHasText(d, "Page: 1 of 3"));
        QVERIFY(child<QComboBox>(&d, "cbSort")->isVisible());
        QVERIFY(child<QPushButton>(&d, "btPrint")->isEnabled());
        // The second CSV button stays hidden for the status report.
        QVERIFY(!child<QPushButton>(&d, "btCsv1")->isVisible());
        saveScreenshot(&d, "tdpreviewdialog-status-page1");

        // The slider reports on release; the spin box follows it.
        slider->setValue(3);
        // Setting the slider moves the spin box, the current page and the drawn footer together.
        QCOMPARE(spin->value(), 3);
        QCOMPARE(d.currentPage, 3);
        QVERIFY(sceneHasText(d, "Page: 3 of 3"));
        child<QToolButton>(&d, "nextToolButton")->click();
        // Next on the last page leaves it at 3.
        QCOMPARE(d.currentPage, 3);

        spin->setValue(2);
        QCOMPARE(slider->value(), 2);
        QVERIFY(sceneHasText(d, "Page: 2 of 3"));
        // "37" is the Index of the first row on page 2, since page 1 holds rows 1 to 36.
        QVERIFY(sceneHasText(d, "37"));
        // From page 2 the first click reaches page 1 and the second stays there; the slider
        // follows.
        child<QToolButton>(&d, "prevToolButton")->click();
        child<QToolButton>(&d, "prevToolButton")->click();
        QCOMPARE(d.currentPage, 1);
        QCOMPARE(slider->value(), 1);

        auto *view = child<QGraphicsView>(&d, "graphicsView");
        // Each zoom step scales by 1.5, so three steps in give 3.375. Three steps out return to
        // exactly 1.0 on both axes.
        for (int i = 0; i < 3; ++i)
            child<QToolButton>(&d, "zoomInToolButton")->click();
        QVERIFY(qFuzzyCompare(view->transform().m11(), 1.5 * 1.5 * 1.5));
        for (int i = 0; i < 3; ++i)
            child<QToolButton>(&d, "zoomOutToolButton")->click();
        QVERIFY(qFuzzyCompare(view->transform().m11(), 1.0));
        QVERIFY(qFuzzyCompare(view->transform().m22(), 1.0));
    });
}

// The report service hands the rows over by department name; the box reads
// "ID" from the start, so the first view is in ID order.
void TDPreviewDialogTest::firstViewFollowsTheSortBox()
{
    // IDs listed in department order; department i is named "A department", "B department" and so
    // on.
    const char *const byDepartment[] = {"E004", "E002", "E001", "E003"};
    for (int i = 0; i < 4; ++i) {
        Department department;
        department.DeptName = std::string(1, char('A' + i)) + " department";
        QCOMPARE(departmentDB->addDepartment(&department), int(VKR_OK));
        // Read back by name to get the ID the database assigned, which the employee then refers
        // to.
        departmentDB->getDepartmentByName(department.DeptName, &department);
        storeNamedEmployee(byDepartment[i], "First", std::string("Last") + byDepartment[i], department.ID);
        storeCheck(byDepartment[i], makeTm(2023, 3, 6, 8 + i, 0, 0), 0);
    }
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    runWith(dialog, [&](TDPreviewDialog &d) {
        QCOMPARE(child<QComboBox>(&d, "cbSort")->currentText(), QString("ID"));
        QStringList shown;
        // Column 1 of the status table holds the employee ID.
        for (int row = 0; row < d.model->rowCount(); ++row)
            shown << d.model->data(d.model->index(row, 1)).toString();
        QCOMPARE(shown, QStringList({"E001", "E002", "E003", "E004"}));
        QVERIFY(sceneHasText(d, "E001"));
    });
}

void TDPreviewDialogTest::resortRefetchesAndReleasesTheOldModel()
{
    storeEmployees(40);
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    runWith(dialog, [&](TDPreviewDialog &d) {
        // Page 2 is chosen first, so the test can show that the page survives the re-sort.
        child<QSpinBox>(&d, "pageSpinBox")->setValue(2);
        // The QPointer turns null once the model is deleted, so !first proves the old table was
        // freed.
        QPointer<CustomModel> first = d.model;
        // Added after the preview opened; only a new fetch can show it.
        storeNamedEmployee("E0000", "Zoe", "Zed");
        storeCheck("E0000", makeTm(2023, 3, 9, 9), 0);

        // 40 stored employees plus this one make 41 rows and 43 lines, still 2 pages.
        child<QComboBox>(&d, "cbSort")->setCurrentIndex(3); // Time
        QVERIFY(!first);
        QVERIFY(d.model);
        QCOMPARE(d.model->rowCount(), 41);
        // The latest event ends the list; the page and its count stay.
        QCOMPARE(d.model->data(d.model->index(40, 1)).toString(), QString("E0000"));
        QCOMPARE(d.currentPage, 2);
        QVERIFY(sceneHasText(d, "Page: 2 of 2"));
        QVERIFY(sceneHasText(d, "E0000"));

        QPointer<CustomModel> second = d.model;
        child<QComboBox>(&d, "cbSort")->setCurrentIndex(0); // ID
        QVERIFY(!second);
        // In ID order "E0000" sorts before "E0001".
        QCOMPARE(d.model->data(d.model->index(0, 1)).toString(), QString("E0000"));
    });
}

// The IDs of a status table, in its order.
QStringList idsOf(const CustomModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.data(model.index(row, 1)).toString();
    return ids;
}

// The page drawing lets events in after every row; a second choice that
// arrives there (the wheel spun over the box) must not delete the model the
// drawing still reads. It is taken once the first drawing is done.
void TDPreviewDialogTest::sortChosenWhileOneIsDrawnWaitsForIt()
{
    storeEmployees(40);
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    runWith(dialog, [&](TDPreviewDialog &d) {
        auto *box = child<QComboBox>(&d, "cbSort");
        const QPointer<CustomModel> opening = d.model;
        bool firstSortRunning = false;
        bool secondChoiceRunning = false;
        bool deliveredWhileDrawn = false;
        QPointer<CustomModel> drawn;
        // Posts itself again until the model differs from opening, meaning the Time sort has
        // fetched and is now drawing its table.
        std::function<void()> chooseAgain = [&] {
            // The rows are fetched first, with events served too: wait for
            // the drawing of the new table.
            if (firstSortRunning && d.model == opening) {
                QTimer::singleShot(0, &d, chooseAgain);
                return;
            }
            // True only when this choice landed inside the first sort.
            deliveredWhileDrawn = firstSortRunning;
            drawn = d.model;
            // Watches the table being drawn; deleting it inside the nested choice aborts the test.
            QObject::connect(drawn, &QObject::destroyed, [&] {
                // Past this point the drawing would read freed memory: stop.
                if (secondChoiceRunning)
                    qFatal("the table being drawn was deleted by the next sort choice");
            });
            secondChoiceRunning = true;
            box->setCurrentIndex(2); // Status
            secondChoiceRunning = false;
        };
        // Posted before the first choice, so it fires from the events that the first sort serves.
        QTimer::singleShot(0, &d, chooseAgain);
        firstSortRunning = true;
        box->setCurrentIndex(3); // Time
        firstSortRunning = false;

        QVERIFY(deliveredWhileDrawn);
        // The later choice wins, in the box and on the page; each table
        // left is deleted.
        QVERIFY(!opening);
        QVERIFY(!drawn);
        QCOMPARE(box->currentIndex(), 2);
        // Built directly with sort index 2 to give the reference order.
        const CustomModel byStatus(nullptr, 2, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);
        QCOMPARE(idsOf(*d.model), idsOf(byStatus));
        QVERIFY(sceneHasText(d, "Page: 1 of 2"));
        QVERIFY(sceneHasText(d, idsOf(byStatus).first()));
        // Exactly one model is left as a child of the dialog, so every replaced table was deleted.
        QCOMPARE(d.findChildren<CustomModel *>().size(), 1);
    });
}

// The re-sort disables nothing, and its drawing serves events after every
// row: a page change that comes then (">" pressed) is drawn once that
// drawing ends, alone on the scene.
void TDPreviewDialogTest::pageChangedWhileASortDrawsIsDrawnAfterIt()
{
    storeEmployees(80); // three pages of 36 lines
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    runWith(dialog, [&](TDPreviewDialog &d) {
        auto *box = child<QComboBox>(&d, "cbSort");
        auto *next = child<QToolButton>(&d, "nextToolButton");
        auto *spin = child<QSpinBox>(&d, "pageSpinBox");
        // The window must be active for the focus and the key press to reach the box.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        box->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), box);

        const QPointer<CustomModel> opening = d.model;
        bool sorting = false;
        bool pressedWhileDrawn = false;
        std::function<void()> pressNext = [&] {
            // The rows are fetched first, with events served too: wait for
            // the drawing of the sorted table.
            if (sorting && d.model == opening) {
                QTimer::singleShot(0, &d, pressNext);
                return;
            }
            pressedWhileDrawn = sorting;
            // A real mouse click on ">" during the drawing of the sorted table.
            QTest::mouseClick(next, Qt::LeftButton);
        };
        QTimer::singleShot(0, &d, pressNext);
        sorting = true;
        // Down moves the box from "ID" (index 0) to the next entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // "Full Name"
        sorting = false;

        QVERIFY(pressedWhileDrawn);
        QCOMPARE(box->currentText(), QString("Full Name"));
        // The press is not lost: page 2 is shown after the sort.
        QCOMPARE(spin->value(), 2);
        QCOMPARE(d.currentPage, 2);
        QVERIFY(sceneHasText(d, "Page: 2 of 3"));
        QVERIFY(!sceneHasText(d, "Page: 1 of 3"));
        // The Index column: rows 37 to 72 of the sorted table, no other.
        for (int index = 1; index <= 80; ++index)
            QVERIFY2(sceneHasText(d, QString::number(index)) == (index >= 37 && index <= 72),
                     qPrintable(QString("row %1").arg(index)));
        // With 36 rows a page, index 36 is the first row of page 2 and index 0 stays on page 1.
        const QStringList sorted = idsOf(*d.model);
        QVERIFY(sceneHasText(d, sorted.at(36)));
        QVERIFY(!sceneHasText(d, sorted.at(0)));
        saveScreenshot(&d, "tdpreviewdialog-page-changed-while-sorting");
    });
}

// The rows are fetched anew by a sort, so their pages are counted anew: a
// report that grew reaches its last row, one that shrank keeps no empty
// pages and shows its last page in place of one that is gone.
void TDPreviewDialogTest::resortCountsThePagesAgain_data()
{
    QTest::addColumn<int>("employees");
    QTest::addColumn<int>("shownBefore");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("retired");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("shownAfter");
    // 34 rows and the two closing lines fill one page of 36.
    QTest::newRow("rows on a second page") << 34 << 1 << 3 << 0 << 2 << 1;
    // 34 + 40 = 74 rows and 76 lines make 3 pages.
    QTest::newRow("two pages more") << 34 << 1 << 40 << 0 << 3 << 1;
    // 40 rows (2 pages, page 2 shown) drop to 30 rows and 32 lines, so 1 page and page 1 is shown.
    QTest::newRow("the page shown is gone") << 40 << 2 << 0 << 10 << 1 << 1;
    // 80 rows drop to 70 rows and 72 lines, exactly 2 full pages, so page 2 stays.
    QTest::newRow("the page shown stays") << 80 << 2 << 0 << 10 << 2 << 2;
}

void TDPreviewDialogTest::resortCountsThePagesAgain()
{
    QFETCH(int, employees);
    QFETCH(int, shownBefore);
    QFETCH(int, added);
    QFETCH(int, retired);
    QFETCH(int, pages);
    QFETCH(int, shownAfter);
    storeEmployees(employees);
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    runWith(dialog, [&](TDPreviewDialog &d) {
        auto *spin = child<QSpinBox>(&d, "pageSpinBox");
        spin->setValue(shownBefore);
        for (int i = 0; i < added; ++i) {
            // "N" IDs fall outside the "E%" pattern, so the retiring update never touches them.
            const std::string id = QStringLiteral("N%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            storeNamedEmployee(id, "New", "Hire");
            storeCheck(id, makeTm(2023, 3, 9, 9), 0);
        }
        // Example: 10 gives "E0010", and the text comparison retires E0001 to E0010. 0 gives
        // "E0000", which matches no stored ID.
        const QString lastRetired = QStringLiteral("E%1").arg(retired, 4, 10, QLatin1Char('0'));
        execSql("UPDATE Employees SET IsActive = 0 WHERE EmployeeID LIKE 'E%' AND EmployeeID <= '"
                + lastRetired.toStdString() + "'");
        // Active employees expected after the new fetch.
        const int rows = employees + added - retired;

        // The re-sort is what refetches rows and recounts pages.
        child<QComboBox>(&d, "cbSort")->setCurrentIndex(1); // Full Name
        QCOMPARE(d.model->rowCount(), rows);
        QCOMPARE(d.pageCount, pages);
        QCOMPARE(spin->maximum(), pages);
        QCOMPARE(spin->suffix(), " / " + QString::number(pages));
        QCOMPARE(child<QSlider>(&d, "horizontalSlider")->maximum(), pages);
        QCOMPARE(d.currentPage, shownAfter);
        QCOMPARE(spin->value(), shownAfter);
        QVERIFY(sceneHasText(d, QStringLiteral("Page: %1 of %2").arg(shownAfter).arg(pages)));

        // The last row can be paged to.
        spin->setValue((rows - 1) / d.linesPerPage + 1);
        // Example: 37 rows give (36 / 36) + 1 = page 2. The last row's Index equals the row count.
        QVERIFY(sceneHasText(d, QString::number(rows)));
        QVERIFY(sceneHasText(d, idsOf(*d.model).last()));
    });
}

void TDPreviewDialogTest::sortBoxOnlyForStatus_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("columns");
    // Column counts of the model for each kind; only the status kind shows the sort box and its
    // label.
    QTest::newRow("status") << int(REPORT_EMPLOYEE_STATUS) << 5;
    QTest::newRow("attendance") << int(REPORT_EMPLOYEE_ATTENDANCE) << 13;
    // Without a report of its own the model keeps the working-hour headers.
    QTest::newRow("shift working hour") << int(REPORT_SHIFT_WORKING_HOUR) << 5;
}

void TDPreviewDialogTest::sortBoxOnlyForStatus()
{
    QFETCH(int, kind);
    QFETCH(int, columns);
    storeEmployees(3);
    // The kind is passed as a plain int as it comes from the data table.
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), kind, nullptr);
    runWith(dialog, [&](TDPreviewDialog &d) {
        const bool status = kind == REPORT_EMPLOYEE_STATUS;
        QCOMPARE(child<QComboBox>(&d, "cbSort")->isVisible(), status);
        QCOMPARE(child<QLabel>(&d, "lblSort")->isVisible(), status);
        QVERIFY(d.model);
        QCOMPARE(d.model->columnCount(), columns);
    });
}

void TDPreviewDialogTest::emptyReportDisablesActions()
{
    // No employees are stored, so the report is empty yet still has one page.
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    QVERIFY(dialog.reportEmpty);
    QCOMPARE(dialog.pageCount, 1);
    runWith(dialog, [&](TDPreviewDialog &d) {
        // Export and print buttons are disabled; the sort box is too.
        for (const char *name : {"btCsv", "btExcel", "btPrint"})
            QVERIFY(!child<QPushButton>(&d, name)->isEnabled());
        QVERIFY(!child<QComboBox>(&d, "cbSort")->isEnabled());
        auto *spin = child<QSpinBox>(&d, "pageSpinBox");
        QCOMPARE(spin->suffix(), QString(" / 1"));
        // Both arrows leave the only page in place.
        child<QToolButton>(&d, "nextToolButton")->click();
        child<QToolButton>(&d, "prevToolButton")->click();
        QCOMPARE(d.currentPage, 1);
        QVERIFY(sceneHasText(d, "Page: 1 of 1"));
        saveScreenshot(&d, "tdpreviewdialog-empty");
    });
}

void TDPreviewDialogTest::failedBuildShowsErrorThenOpens()
{
    storeEmployees(3);
    FailingDepartments departments;
    // departments lives on the stack, so the service pointer gets a deleter that does nothing.
    departmentDB.deleter = [](IDepartmentDB *) {};
    departmentDB = &departments;
    // Records message boxes in place of showing them.
    MessageBoxRecorder boxes;
    {
        TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
        // The error box comes from the constructor, before the preview runs, and has no parent.
        QCOMPARE(boxes.requests().size(), 1);
        const MessageBoxRequest box = boxes.requests().front();
        QCOMPARE(box.parent, nullptr);
        QCOMPARE(box.title, QString("Error"));
        QCOMPARE(box.text, ErrorHelper::getErrorMessage(VKR_DB_FAILED));
        QCOMPARE(box.icon, QMessageBox::Critical);
        // The preview still has a model of its kind and pages through it.
        QVERIFY(dialog.model);
        QCOMPARE(dialog.model->columnCount(), 5);
        runWith(dialog, [&](TDPreviewDialog &d) {
            QVERIFY(sceneHasText(d, "Page: 1 of 1"));
            child<QToolButton>(&d, "nextToolButton")->click();
            QCOMPARE(d.currentPage, 1);
        });
    }
    setMode(APP_MODE_STANDALONE);
}

void TDPreviewDialogTest::fetchFailingForSecondEmployeeKeepsTheFirst()
{
    // Three employees that carry only an ID.
    std::vector<Employee> chosen(3);
    chosen[0].EmployeeID = "E1";
    chosen[1].EmployeeID = "E2";
    chosen[2].EmployeeID = "E3";
    std::vector<ScheduleReport> reports;
    QStringList asked;
    bool thrown = false;
    try {
        // Department -1 with employees chosen asks per employee, in order. E2 throws, so E3 is
        // never asked and only E1's report is kept.
        fetchReportsOfSelection(
            -1, chosen, reports, [&](int, std::vector<ScheduleReport> &) { asked << "department"; },
            [&](const std::string &id, ScheduleReport &report) {
                asked << QString::fromStdString(id);
                if (id == "E2")
                    throw RetExcept(VKR_DB_FAILED);
                report.EmployeeID = id;
            },
            [] { return ScheduleReport(); });
    } catch (const RetExcept &) {
        thrown = true;
    }
    QVERIFY(thrown);
    QCOMPARE(asked, (QStringList{"E1", "E2"}));
    QCOMPARE(reports.size(), size_t(1));

    // A chosen department, or no chosen employees, asks once by department.
    int asDepartment = -99;
    auto byDepartment = [&](int id, std::vector<ScheduleReport> &) { asDepartment = id; };
    auto never = [&](const std::string &, ScheduleReport &) { QFAIL("asked by employee"); };
    // Department 0 is asked by department even though employees are chosen.
    fetchReportsOfSelection(0, chosen, reports, byDepartment, never, [] { return ScheduleReport(); });
    QCOMPARE(asDepartment, 0);
    // With no employees chosen, department -7 is asked as -1.
    fetchReportsOfSelection(-7, {}, reports, byDepartment, never, [] { return ScheduleReport(); });
    QCOMPARE(asDepartment, -1);
}

void TDPreviewDialogTest::printsThroughThePrintDialog()
{
    storeEmployees(80);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath("status.pdf");
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);

    // The print dialog asks for pages 2 to 3, two copies, collated.
    int asked = 0;
    // Stands in for the print dialog. It checks the parent and the offered range 1 to 3, then
    // chooses PDF output, pages 2 to 3, two copies, collated.
    setPrintDialogFunction([&](QPrinter *printer, QWidget *parent) {
        ++asked;
        // Invoked at once because QCOMPARE returns from the function it is in on failure, and the
        // hook itself must return a bool.
        [&] {
            QCOMPARE(parent, &dialog);
            QCOMPARE(printer->fromPage(), 1);
            QCOMPARE(printer->toPage(), 3);
        }();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setFromTo(2, 3);
        printer->setCopyCount(2);
        printer->setCollateCopies(true);
        return true;
    });
    runWith(dialog, [&](TDPreviewDialog &d) {
        child<QPushButton>(&d, "btPrint")->click();
        QCOMPARE(asked, 1);
        // The scene shows the page the spin box names again, not the last
        // one printed.
        QVERIFY(sceneHasText(d, "Page: 1 of 3"));
        QVERIFY(!sceneHasText(d, "Page: 3 of 3"));
        QCOMPARE(child<QSpinBox>(&d, "pageSpinBox")->value(), 1);
    });
    // Two pages times two copies make 4 PDF pages.
    QCOMPARE(countPdfPages(pdf), 4);

    // A cancelled print dialog prints nothing.
    setPrintDialogFunction([](QPrinter *, QWidget *) { return false; });
    // Removed first so that the existence check shows the cancelled run wrote nothing.
    QFile::remove(pdf);
    dialog.printReport();
    QVERIFY(!QFile::exists(pdf));

    // The whole report on one copy, kept for a person to look at.
    QPrinter printer(QPrinter::HighResolution);
    // printOn prints directly, with no dialog, and returns the page count; here all 3 pages.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString shots = qEnvironmentVariable("KESTRAVION_SCREENSHOT_DIR");
    // Written to the screenshot folder from the environment when one is set, else to the temporary
    // file.
    printer.setOutputFileName(shots.isEmpty() ? pdf : shots + "/status-report.pdf");
    QCOMPARE(dialog.printOn(printer), 3);
    QCOMPARE(countPdfPages(printer.outputFileName()), 3);
}

// Printing draws every page it prints into the preview's scene; after it
// the preview shows the page its counter names again, with that page's
// rows, whichever pages were printed and whichever was shown.
void TDPreviewDialogTest::printLeavesThePageShown_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // A range of 0 to 0 leaves the printer's range unset, so every page is printed.
    QTest::newRow("page 1 shown, every page printed") << 1 << 0 << 0;
    QTest::newRow("page 2 shown, every page printed") << 2 << 0 << 0;
    QTest::newRow("page 3 shown, pages 1 to 2 printed") << 3 << 1 << 2;
    QTest::newRow("page 3 shown, every page printed") << 3 << 0 << 0;
    QTest::newRow("page 1 shown, page 3 printed") << 1 << 3 << 3;
}

void TDPreviewDialogTest::printLeavesThePageShown()
{
    QFETCH(int, shown);
    QFETCH(int, from);
    QFETCH(int, to);
    storeEmployees(80);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath("status.pdf");
    // Every row prints into the same temporary PDF with the range of that row.
    setPrintDialogFunction([&](QPrinter *printer, QWidget *) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setFromTo(from, to);
        return true;
    });
    // The page's texts; the "Printed on" time moves on between drawings.
    const auto pageTexts = [](TDPreviewDialog &d) {
        // Collects every scene text except the "Printed on" line.
        QStringList texts;
        for (const SceneText &text : sceneTexts(d.scene)) {
            if (!text.text.startsWith("Printed on "))
                texts << text.text;
        }
        return texts;
    };
    TDPreviewDialog dialog(-1, {}, noPeriod(), noPeriod(), REPORT_EMPLOYEE_STATUS, nullptr);
    runWith(dialog, [&](TDPreviewDialog &d) {
        // Reaches the page shown by clicking ">" shown - 1 times from page 1.
        for (int page = 1; page < shown; ++page)
            QTest::mouseClick(child<QToolButton>(&d, "nextToolButton"), Qt::LeftButton);
        const QString pageLine = QStringLiteral("Page: %1 of 3").arg(shown);
        QVERIFY(sceneHasText(d, pageLine));
        const QStringList before = pageTexts(d);

        QTest::mouseClick(child<QPushButton>(&d, "btPrint"), Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(child<QSpinBox>(&d, "pageSpinBox")->value(), shown);
        QCOMPARE(d.currentPage, shown);
        QVERIFY(sceneHasText(d, pageLine));
        // Same texts as before printing, so the shown page's rows are drawn again.
        QCOMPARE(pageTexts(d), before);
    });
}

// Creates the application object and runs every private slot, with init and cleanup around each.
QTEST_MAIN(TDPreviewDialogTest)
#include "tst_tdpreviewdialog.moc"
