/*
 * Tests the report configuration page: which period, department or employees reach the report
 * service when Show is pressed, which messages it emits, which controls are enabled or hidden, and
 * how typed dates are taken. Before each test, init loads settings, makes a fresh database, a main
 * window and a recording service that replaces the real one, and fixes the report clock at
 * 2024-01-10 10:30:15. makePage builds the page the way the main window does on each showing.
 * pressShow presses Show and rejects any preview that opens at once. What the recorder holds
 * afterwards is compared with the choices made on the page, and cleanup tears everything down in
 * the reverse order.
 */
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "attendancefixture.h"
#include "checktableinput.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "reportfixture.h"
#include "screenshot.h"
#include "syntheticcompany.h"
#include "testdatabase.h"
#include "typedtime.h"
#include "widgetlookup.h"
#include "ui/reports/reportconfiguration.h"

namespace {

// The report service recording what the attendance preview asks for.
class RecordingService : public ReportGenerator
{
public:
    // One recorded request. A department request leaves employeeId empty, and an employee request
    // stores -1 as deptId; the tests use this to tell the two apart.
    struct Call
    {
        int deptId = -2;
        std::string employeeId;
        // The dates are copied by value, so they can still be read after the page's own tm values
        // are gone.
        struct tm from {};
        struct tm to {};
    };
    // The calls in the order the preview made them. init clears the list, and the tests read it
    // after pressShow.
    std::vector<Call> calls;

    // Records the department and both bounds. The output vector is not touched.
    void getAttendanceReportByDepartment(const int &deptId, std::vector<AttendanceReport> *, const tm *from,
                                         const tm *to) override
    {
        calls.push_back({deptId, std::string(), *from, *to});
    }
    // Stores -1 as the department so that call-listing loops pick up employeeId instead.
    void getAttendanceReportByEmployee(const std::string &employeeId, AttendanceReport *, const tm *from,
                                       const tm *to) override
    {
        calls.push_back({-1, employeeId, *from, *to});
    }
};

// A fixed time of 10:30:15 rather than midnight, so the period test can see that the bounds sent
// are moved to 00:00:00 and 23:59:59.
QDateTime at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 30, 15));
}

// tm_year counts from 1900 and tm_mon from 0. For example, tm_year 124, tm_mon 0 and tm_mday 10
// give 2024-01-10.
QDate dateOfTm(const struct tm &t)
{
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

QTime timeOfTm(const struct tm &t)
{
    return QTime(t.tm_hour, t.tm_min, t.tm_sec);
}

// An employee with IsActive 0. The tests store one to check that the page's list leaves such
// employees out.
void storeInactiveEmployee(const std::string &id, const std::string &first, const std::string &last)
{
    Employee gone;
    gone.EmployeeID = id;
    gone.FirstName = first;
    gone.LastName = last;
    gone.Birthday = makeTm(1990, 5, 5);
    gone.StartedDay = makeTm(2020, 1, 1);
    gone.IsActive = 0;
    insertEmployee(gone);
}

// Sales: Anna Smith (E1), Joe Brown (ANN2); Works: Bob Stone (E3);
// no department: Cid Cole (E4); Dee Gone (E5) inactive.
void storePageCompany()
{
    // Sales is stored first. choiceReachesThePreview reads departments[0] as Sales and
    // departments[1] as Works, and the combo box lists them as indexes 0 and 1, with "Others" at
    // 2.
    const int sales = storeDepartment("Sales");
    const int works = storeDepartment("Works");
    storeNamedEmployee("E1", "Anna", "Smith", sales);
    storeNamedEmployee("ANN2", "Joe", "Brown", sales);
    storeNamedEmployee("E3", "Bob", "Stone", works);
    storeNamedEmployee("E4", "Cid", "Cole");
    // Five employees are stored, but only four are active, so employeeList() holds four.
    storeInactiveEmployee("E5", "Dee", "Gone");
}

} // namespace

class ReportConfigurationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void period_data();
    void period();
    void choiceReachesThePreview_data();
    void choiceReachesThePreview();
    void selectionWithNothingChecked_data();
    void selectionWithNothingChecked();
    void clickTogglesAndFilterKeepsChecks();
    void boxesShownReachTheReport_data();
    void boxesShownReachTheReport();
    void emptyCompanyDisablesItsControls();
    void usingShiftTogglesKindsAtNextShowing();
    void enabledGroupsFollowTheKind();
    void calendarPageKeepsTheDay();
    void typedCustomDate_data();
    void typedCustomDate();
    void lookAtThePage();

private:
    // Shows the page, as the main window does on each showing of its frame.
    std::unique_ptr<ReportConfiguration> makePage();
    // Presses Show (with a click on the button when byClick, else as the
    // main window's Return does); a preview that opens is checked and closed
    // at once. Returns whether a preview opened.
    bool pressShow(ReportConfiguration &page, bool byClick = false);

    // A new database for each test, made in init and dropped in cleanup.
    std::unique_ptr<TestDatabase> m_db;
    // Passed to the page as its main window. pressShow checks whether it is disabled while the
    // preview runs and enabled again afterwards.
    std::unique_ptr<QMainWindow> m_window;
    // Lives as long as the test object. m_scoped points to it and is reset in cleanup before
    // anything else it depends on.
    RecordingService m_service;
    std::unique_ptr<ScopedReportService> m_scoped;
    // Set by pressShow's dialog handler and reset at the start of each press, so it only describes
    // the latest press.
    bool m_windowDisabledDuringRun = false;
};

void ReportConfigurationTest::initTestCase()
{
    // The application mode is set once for all tests, before any page or database exists.
    setMode(APP_MODE_STANDALONE);
}

void ReportConfigurationTest::init()
{
    // Settings are loaded before the database and page are made. Tests that need other settings
    // load their own afterwards, before calling makePage.
    QVERIFY(loadTestSettings("init", false));
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_window = std::make_unique<QMainWindow>();
    m_service.calls.clear();
    // Routes the page's report requests to m_service for the length of the test.
    m_scoped = std::make_unique<ScopedReportService>(&m_service);
    // A fixed clock makes "today", "this week" and "this month" reproducible. For example,
    // enabledGroupsFollowTheKind expects This month to be 2024-01-01 to 2024-01-10.
    setReportClock([] { return at(2024, 1, 10); });
}

void ReportConfigurationTest::cleanup()
{
    // Undoes init in the reverse order: the clock, the service redirection, the window, then the
    // database.
    setReportClock({});
    m_scoped.reset();
    m_window.reset();
    m_db.reset();
}

std::unique_ptr<ReportConfiguration> ReportConfigurationTest::makePage()
{
    // No other collaborators are passed, only the main window.
    auto page = std::make_unique<ReportConfiguration>(nullptr, m_window.get(), nullptr, nullptr);
    // The department list is loaded before resetConfiguration and the employee list after it, as
    // when the frame is shown. After this the page is at Status, All and Today.
    page->updateDepartmentList();
    page->resetConfiguration();
    page->updateEmployeeList();
    return page;
}

bool ReportConfigurationTest::pressShow(ReportConfiguration &page, bool byClick)
{
    // The driver answers the next modal dialog that opens during the press, which here is the
    // preview.
    ModalDialogDriver driver;
    bool opened = false;
    m_windowDisabledDuringRun = false;
    // Notes that a preview opened and whether the main window was disabled at that moment, then
    // rejects the dialog so showReport can return.
    driver.answer([&](QWidget *shown) {
        opened = true;
        m_windowDisabledDuringRun = !m_window->isEnabled();
        static_cast<QDialog *>(shown)->reject();
    });
    // A click goes through the button's signal. Otherwise showReport is called directly, as the
    // main window's Return does.
    if (byClick)
        QTest::mouseClick(child<QPushButton>(&page, "btShowReports"), Qt::LeftButton);
    else
        page.showReport();
    // Nothing stays disabled or open after the run.
    if (!m_window->isEnabled())
        qWarning("main window left disabled");
    // False also covers a press refused with a message, since no dialog came up.
    return opened;
}

// In each row, errorCode 0 means the preview opens for the range from to to. Any other code means
// Show is refused, and the message for that code is the second errorMessage emission.
void ReportConfigurationTest::period_data()
{
    QTest::addColumn<QString>("kindButton");
    QTest::addColumn<QString>("periodButton");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDate>("customFrom");
    QTest::addColumn<QDate>("customTo");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // The codes are stored as int so that 0 can mean no error.
    QTest::addColumn<int>("errorCode");

    const QString attendance = "radEmployeesAttendanceReports";
    const QString absence = "radAbsenceReport";
    const QDate none;
    // 2024-01-01 is a Monday and the 1st; 2024-01-07 a Sunday; 2024-01-31
    // the month's last day (a Wednesday).
    QTest::newRow("today") << attendance << "radToDay" << at(2024, 1, 10) << none << none << QDate(2024, 1, 10)
                           << QDate(2024, 1, 10) << 0;
    // Weeks start on Monday, so on Monday 2024-01-01 the week so far is that single day.
    QTest::newRow("week on Monday") << attendance << "radThisWeek" << at(2024, 1, 1) << none << none
                                    << QDate(2024, 1, 1) << QDate(2024, 1, 1) << 0;
    // On Sunday 2024-01-07 the week runs from Monday the 1st through the 7th.
    QTest::newRow("week on Sunday") << attendance << "radThisWeek" << at(2024, 1, 7) << none << none
                                    << QDate(2024, 1, 1) << QDate(2024, 1, 7) << 0;
    // On the first of the month, the month so far is a single day.
    QTest::newRow("month on the 1st") << attendance << "radThisMonth" << at(2024, 1, 1) << none << none
                                      << QDate(2024, 1, 1) << QDate(2024, 1, 1) << 0;
    QTest::newRow("month on the last day") << attendance << "radThisMonth" << at(2024, 1, 31) << none << none
                                           << QDate(2024, 1, 1) << QDate(2024, 1, 31) << 0;
    // 2024-01-31 to 2025-01-31 is exactly one year and is accepted. The next row, ending
    // 2025-02-01, is one day more and is refused.
    QTest::newRow("custom one year") << attendance << "radCustom" << at(2024, 6, 1) << QDate(2024, 1, 31)
                                     << QDate(2025, 1, 31) << QDate(2024, 1, 31) << QDate(2025, 1, 31) << 0;
    QTest::newRow("custom a day past one year") << attendance << "radCustom" << at(2024, 6, 1) << QDate(2024, 1, 31)
                                                << QDate(2025, 2, 1) << none << none
                                                << int(VKR_REPORT_PERIOD_OVER_YEAR);
    // A range of a single day is allowed; the start has to come after the end to be refused.
    QTest::newRow("custom same day") << attendance << "radCustom" << at(2024, 6, 1) << QDate(2024, 3, 5)
                                     << QDate(2024, 3, 5) << QDate(2024, 3, 5) << QDate(2024, 3, 5) << 0;
    QTest::newRow("custom start after end") << attendance << "radCustom" << at(2024, 6, 1) << QDate(2024, 3, 6)
                                            << QDate(2024, 3, 5) << none << none
                                            << int(VKR_REPORT_START_NOT_BEFORE_END);
    // Absence allows three months, so 2024-01-31 to 2024-04-30 is accepted and ending on
    // 2024-05-01 is refused.
    QTest::newRow("absence three months") << absence << "radCustom" << at(2024, 6, 1) << QDate(2024, 1, 31)
                                          << QDate(2024, 4, 30) << QDate(2024, 1, 31) << QDate(2024, 4, 30) << 0;
    QTest::newRow("absence a day past three months")
        << absence << "radCustom" << at(2024, 6, 1) << QDate(2024, 1, 31) << QDate(2024, 5, 1) << none << none
        << int(VKR_REPORT_PERIOD_OVER_THREE_MONTHS);
    // Late comer has the same three-month limit as absence.
    QTest::newRow("late comer past three months")
        << "radLateComerReport" << "radCustom" << at(2024, 6, 1) << QDate(2024, 1, 31) << QDate(2024, 5, 1) << none
        << none << int(VKR_REPORT_PERIOD_OVER_THREE_MONTHS);
    // The status kind is also range-checked when set to Custom, although its preview is not
    // inspected here.
    QTest::newRow("status goes through the range test")
        << "radEmployeesStatusReports" << "radCustom" << at(2024, 6, 1) << QDate(2024, 1, 31) << QDate(2025, 2, 1)
        << none << none << int(VKR_REPORT_PERIOD_OVER_YEAR);
}

void ReportConfigurationTest::period()
{
    QFETCH(QString, kindButton);
    QFETCH(QString, periodButton);
    QFETCH(QDateTime, now);
    QFETCH(QDate, customFrom);
    QFETCH(QDate, customTo);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, errorCode);
    QVERIFY(loadTestSettings("period", true));
    // Each row sets its own "now", which replaces the clock set in init.
    setReportClock([now] { return now; });
    auto page = makePage();
    // setChecked fires the toggled signals, which the page uses to enable its groups, without
    // needing the widget to be shown.
    child<QRadioButton>(page.get(), kindButton.toLatin1())->setChecked(true);
    child<QRadioButton>(page.get(), periodButton.toLatin1())->setChecked(true);
    if (customFrom.isValid()) {
        child<QDateEdit>(page.get(), "detFrom")->setDate(customFrom);
        child<QDateEdit>(page.get(), "detTo")->setDate(customTo);
    }
    // The spy is made after makePage, so only messages from the press are counted.
    QSignalSpy messages(page.get(), &ReportConfiguration::errorMessage);
    const bool opened = pressShow(*page);
    QVERIFY(m_window->isEnabled());
    if (errorCode != 0) {
        QVERIFY(!opened);
        // A refused press emits twice. The second emission carries the error text and true.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages.at(1).at(0).toString(), ErrorHelper::getErrorMessage(unsigned(errorCode)));
        QCOMPARE(messages.at(1).at(1).toBool(), true);
        return;
    }
    QVERIFY(opened);
    // While the preview runs, the main window is disabled.
    QVERIFY(m_windowDisabledDuringRun);
    // A successful press emits only the waiting message.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), QString("Waiting for loading........."));
    // Only the attendance preview fetches through the recording service, so the other kinds stop
    // here.
    if (kindButton != "radEmployeesAttendanceReports")
        return; // that kind's preview does not fetch through this service yet
    QCOMPARE(m_service.calls.size(), std::size_t(1));
    QCOMPARE(dateOfTm(m_service.calls[0].from), from);
    QCOMPARE(dateOfTm(m_service.calls[0].to), to);
    // The start bound is moved to midnight and the end to 23:59:59, whatever the clock's time of
    // day.
    QCOMPARE(timeOfTm(m_service.calls[0].from), QTime(0, 0, 0));
    QCOMPARE(timeOfTm(m_service.calls[0].to), QTime(23, 59, 59));
}

// In the expected strings, "dept N" is a department request and bare IDs are employee requests.
// The words sales and works are replaced with the real department IDs at run time.
void ReportConfigurationTest::choiceReachesThePreview_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("comboIndex");
    QTest::addColumn<QList<int>>("checkedRows");
    QTest::addColumn<QString>("expected");
    // Employees in the list: E1, ANN2, E3, E4 (the service's order).
    QTest::newRow("all") << "radAll" << -1 << QList<int>{} << "dept -1";
    // Combo index 1 is Works.
    QTest::newRow("department") << "radDep" << 1 << QList<int>{} << "dept works";
    // Index 2 is "Others", which is sent as department 0.
    QTest::newRow("others") << "radDep" << 2 << QList<int>{} << "dept 0";
    // The rows are checked in the order 3 then 0, but the requests come in list order: E1, then
    // E4.
    QTest::newRow("selection in list order") << "radSelect" << -1 << QList<int>{3, 0} << "E1,E4";
    // Checked rows do not matter when a department is chosen.
    QTest::newRow("checks ignored for a department") << "radDep" << 0 << QList<int>{1} << "dept sales";
}

void ReportConfigurationTest::choiceReachesThePreview()
{
    QFETCH(QString, choice);
    QFETCH(int, comboIndex);
    QFETCH(QList<int>, checkedRows);
    QFETCH(QString, expected);
    storePageCompany();
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    // The test needs exactly the two stored departments before it maps their IDs.
    QCOMPARE(departments.size(), std::size_t(2));
    auto page = makePage();
    // The inactive E5 is left out of the list.
    QCOMPARE(page->employeeList().size(), std::size_t(4));
    child<QRadioButton>(page.get(), "radEmployeesAttendanceReports")->setChecked(true);
    auto *table = child<QTableView>(page.get(), "tblEmp");
    for (int row : checkedRows)
        page->slotUpdateSelectedEmployeeReport(table->model()->index(row, 1));
    child<QRadioButton>(page.get(), choice.toLatin1())->setChecked(true);
    if (comboIndex >= 0)
        child<QComboBox>(page.get(), "cbDepartment")->setCurrentIndex(comboIndex);
    QVERIFY(pressShow(*page));

    QStringList seen;
    for (const RecordingService::Call &call : m_service.calls)
        seen << (call.employeeId.empty() ? "dept " + QString::number(call.deptId)
                                         : QString::fromStdString(call.employeeId));
    QString wanted = expected;
    // For example, if Sales is stored with ID 1, "dept sales" becomes "dept 1".
    wanted.replace("sales", QString::number(departments[0].ID)).replace("works", QString::number(departments[1].ID));
    QCOMPARE(seen.join(','), wanted);
}

// Select with nothing checked is refused for every kind except status and default shift, which
// open without employees.
void ReportConfigurationTest::selectionWithNothingChecked_data()
{
    QTest::addColumn<QString>("kindButton");
    QTest::addColumn<bool>("opens");
    QTest::newRow("attendance") << "radEmployeesAttendanceReports" << false;
    QTest::newRow("working hour") << "radEmployeesWorkingHoursReports" << false;
    QTest::newRow("schedule") << "radEmployeeScheduleReports" << false;
    QTest::newRow("absence") << "radAbsenceReport" << false;
    QTest::newRow("late comer") << "radLateComerReport" << false;
    QTest::newRow("early out") << "radEarlyOutReport" << false;
    QTest::newRow("shift working hour") << "radShiftWorkingHourReport" << false;
    QTest::newRow("status opens") << "radEmployeesStatusReports" << true;
    QTest::newRow("default shift opens") << "radDefaultShiftReports" << true;
}

void ReportConfigurationTest::selectionWithNothingChecked()
{
    QFETCH(QString, kindButton);
    QFETCH(bool, opens);
    QVERIFY(loadTestSettings("nothing", true));
    storePageCompany();
    auto page = makePage();
    child<QRadioButton>(page.get(), kindButton.toLatin1())->setChecked(true);
    child<QRadioButton>(page.get(), "radSelect")->setChecked(true);
    QSignalSpy messages(page.get(), &ReportConfiguration::errorMessage);
    // opens is false for the refused rows, and a refused press must leave the main window enabled.
    QCOMPARE(pressShow(*page), opens);
    QVERIFY(m_window->isEnabled());
    if (!opens) {
        QCOMPARE(messages.size(), 2);
        // The refusal is the second errorMessage emission, flagged true like the period errors.
        QCOMPARE(messages.at(1).at(0).toString(),
                 QString("No employee was selected. Please select one employee to report!"));
        QCOMPARE(messages.at(1).at(1).toBool(), true);
    }
}

void ReportConfigurationTest::clickTogglesAndFilterKeepsChecks()
{
    storePageCompany();
    auto page = makePage();
    auto *table = child<QTableView>(page.get(), "tblEmp");
    auto *model = qobject_cast<QStandardItemModel *>(table->model());
    QVERIFY(model);
    // A row's label is "First Last (ID)", in the service's order.
    QCOMPARE(model->item(0, 1)->text(), QString("Anna Smith (E1)"));
    QSignalSpy cleared(page.get(), &ReportConfiguration::clearMessage);

    // Column 0 holds the check box. Ticking a row colours both of its cells, while an unticked row
    // keeps a fully transparent background.
    page->slotUpdateSelectedEmployeeReport(model->index(2, 1)); // Bob
    QCOMPARE(model->item(2, 0)->checkState(), Qt::Checked);
    QCOMPARE(model->item(2, 0)->background().color(), QColor(227, 227, 225));
    QCOMPARE(model->item(2, 1)->background().color(), QColor(227, 227, 225));
    QCOMPARE(model->item(0, 1)->background().color().alpha(), 0);
    QCOMPARE(page->selectedEmployees().size(), std::size_t(1));
    // A toggle emits clearMessage once.
    QCOMPARE(cleared.size(), 1);

    // The filter ignores case and looks at the whole label, so "ann" matches Anna by name and ANN2
    // by ID.
    child<QLineEdit>(page.get(), "txtFilter")->setText("ann");
    QCOMPARE(table->isRowHidden(0), false); // Anna Smith (E1)
    QCOMPARE(table->isRowHidden(1), false); // Joe Brown (ANN2)
    QCOMPARE(table->isRowHidden(2), true);
    QCOMPARE(table->isRowHidden(3), true);
    // The hidden checked row stays in the selection, also after a click.
    page->slotUpdateSelectedEmployeeReport(model->index(0, 1));
    QStringList chosen;
    for (const Employee &e : page->selectedEmployees())
        chosen << QString::fromStdString(e.EmployeeID);
    // selectedEmployees returns list order, not click order.
    QCOMPARE(chosen, (QStringList{"E1", "E3"}));
    // A second click on the name unchecks it.
    page->slotUpdateSelectedEmployeeReport(model->index(0, 1));
    QCOMPARE(model->item(0, 0)->checkState(), Qt::Unchecked);
    child<QLineEdit>(page.get(), "txtFilter")->clear();
    QCOMPARE(table->isRowHidden(2), false);

    // Showing the frame again reloads the list: nothing checked.
    page->updateEmployeeList();
    QVERIFY(page->selectedEmployees().empty());
}

// For each of space, label and box, three rows toggle by that means. The keyWays rows follow. An
// empty reported value means Show is refused.
void ReportConfigurationTest::boxesShownReachTheReport_data()
{
    QTest::addColumn<QStringList>("steps");  // as doCheckTableSteps takes them
    QTest::addColumn<QString>("reported"); // empty: refused, no preview

    for (const QString by : {"space", "label", "box"}) {
        const QByteArray how = by.toLatin1();
        // A single tick on E3 reports E3.
        QTest::addRow("E3 ticked by %s", how.data()) << toggleSteps(by, {"(E3)"}) << "E3";
        // E1 ticked twice ends unticked, so only E4 is reported.
        QTest::addRow("E1, E4 ticked, E1 unticked by %s", how.data())
            << toggleSteps(by, {"(E1)", "(E4)", "(E1)"}) << "E4";
        // Ticked and unticked again leaves nothing, so Show is refused.
        QTest::addRow("E3 ticked and unticked by %s", how.data()) << toggleSteps(by, {"(E3)", "(E3)"}) << "";
    }
    // Each keyWays row expects E1 and ANN2 when way.bothTicked is set, and otherwise E1 alone.
    for (const KeyWay &way : keyWays("E1", "ANN2", {"Down"}, "Joe"))
        QTest::newRow(qPrintable(way.name)) << way.steps << (way.bothTicked ? "E1,ANN2" : "E1");
}

// Whatever changed a box (a click on the box or the label, Space on either),
// Show reports on the employees shown ticked.
void ReportConfigurationTest::boxesShownReachTheReport()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, reported);

    storePageCompany();
    auto page = makePage();
    // The page must be shown and active for the steps' mouse and key events to reach it.
    QVERIFY(showActive(page.get()));
    // click() emits clicked as a user's click would, unlike setChecked.
    child<QRadioButton>(page.get(), "radEmployeesAttendanceReports")->click();
    child<QRadioButton>(page.get(), "radSelect")->click();
    auto *table = child<QTableView>(page.get(), "tblEmp");
    doCheckTableSteps(table, child<QLineEdit>(page.get(), "txtFilter"), steps);
    // If a step already failed, the checks below would add nothing.
    if (QTest::currentTestFailed())
        return;
    QSignalSpy messages(page.get(), &ReportConfiguration::errorMessage);
    QCOMPARE(pressShow(*page, true), !reported.isEmpty());
    QStringList seen;
    for (const RecordingService::Call &call : m_service.calls)
        seen << QString::fromStdString(call.employeeId);
    QCOMPARE(seen.join(','), reported);
    // The ticks shown in the table match the employees reported, one for one.
    QCOMPARE(tickedLabels(table).size(), reported.split(',', Qt::SkipEmptyParts).size());
    if (reported.isEmpty())
        QCOMPARE(messages.last().at(0).toString(),
                 QString("No employee was selected. Please select one employee to report!"));
    // Every ticked row is painted with the tick colour and every other row stays transparent.
    QVERIFY(rowsPaintedByBox(table, QColor(227, 227, 225), QColor(255, 255, 255, 0)));
}

void ReportConfigurationTest::emptyCompanyDisablesItsControls()
{
    // The only employee is inactive, so the list is empty.
    storeInactiveEmployee("E9", "Old", "Hand");
    auto page = makePage();
    child<QRadioButton>(page.get(), "radEmployeesAttendanceReports")->setChecked(true);
    QVERIFY(page->employeeList().empty());
    QVERIFY(!child<QRadioButton>(page.get(), "radDep")->isEnabled());
    QVERIFY(!child<QComboBox>(page.get(), "cbDepartment")->isEnabled());
    QCOMPARE(child<QComboBox>(page.get(), "cbDepartment")->count(), 0);
    QVERIFY(!child<QRadioButton>(page.get(), "radSelect")->isEnabled());
    QVERIFY(!child<QLineEdit>(page.get(), "txtFilter")->isEnabled());
    QVERIFY(!child<QTableView>(page.get(), "tblEmp")->isEnabled());

    // A department is enough to enable the department choice even with no active employees. The
    // combo box then holds Sales plus "Others".
    storeDepartment("Sales");
    page->updateDepartmentList();
    const auto *combo = child<QComboBox>(page.get(), "cbDepartment");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QString("Others"));
    QVERIFY(child<QRadioButton>(page.get(), "radDep")->isEnabled());
}

// The shift kinds are shown only when shifts are on in settings. A change to the settings takes
// effect at resetConfiguration, not on the page already shown.
void ReportConfigurationTest::usingShiftTogglesKindsAtNextShowing()
{
    const char *shiftKinds[] = {"radEmployeeScheduleReports", "radDefaultShiftReports", "radShiftWorkingHourReport",
                                "radAbsenceReport", "radEarlyOutReport", "radLateComerReport"};
    const char *alwaysKinds[] = {"radEmployeesStatusReports", "radEmployeesAttendanceReports",
                                 "radEmployeesWorkingHoursReports"};
    QVERIFY(loadTestSettings("shifts-off", false));
    auto page = makePage();
    page->show();
    for (const char *name : shiftKinds)
        QVERIFY2(child<QRadioButton>(page.get(), name)->isHidden(), name);
    for (const char *name : alwaysKinds)
        QVERIFY2(!child<QRadioButton>(page.get(), name)->isHidden(), name);

    QVERIFY(loadTestSettings("shifts-on", true));
    // The new settings are loaded, but the kinds stay hidden until the next showing.
    for (const char *name : shiftKinds)
        QVERIFY2(child<QRadioButton>(page.get(), name)->isHidden(), name); // not before the next showing
    page->resetConfiguration();
    for (const char *name : shiftKinds)
        QVERIFY2(!child<QRadioButton>(page.get(), name)->isHidden(), name);
}

void ReportConfigurationTest::enabledGroupsFollowTheKind()
{
    QVERIFY(loadTestSettings("groups", true));
    storePageCompany();
    auto page = makePage();
    auto *splitter = child<QSplitter>(page.get(), "splitterConfiguration");
    auto *period = child<QGroupBox>(page.get(), "groupPeriod");
    auto *custom = child<QGroupBox>(page.get(), "groupCustom");
    // The reset leaves Status checked, which disables the whole splitter.
    QVERIFY(!splitter->isEnabled()); // the status report is checked
    child<QRadioButton>(page.get(), "radDefaultShiftReports")->setChecked(true);
    QVERIFY(splitter->isEnabled());
    // Default shift enables the splitter but not the period group.
    QVERIFY(!period->isEnabled());
    child<QRadioButton>(page.get(), "radEmployeesAttendanceReports")->setChecked(true);
    QVERIFY(period->isEnabled());
    // Attendance enables the period group, but the custom dates stay disabled until Custom is
    // chosen.
    QVERIFY(!custom->isEnabled());
    child<QRadioButton>(page.get(), "radThisMonth")->setChecked(true);
    child<QRadioButton>(page.get(), "radCustom")->setChecked(true);
    QVERIFY(custom->isEnabled());
    // Leaving "This month" for Custom keeps that month's range.
    QCOMPARE(child<QDateEdit>(page.get(), "detFrom")->date(), QDate(2024, 1, 1));
    QCOMPARE(child<QDateEdit>(page.get(), "detTo")->date(), QDate(2024, 1, 10));
    // Showing the frame again resets to Status / All / Today.
    page->resetConfiguration();
    QVERIFY(child<QRadioButton>(page.get(), "radEmployeesStatusReports")->isChecked());
    QVERIFY(child<QRadioButton>(page.get(), "radAll")->isChecked());
    QVERIFY(child<QRadioButton>(page.get(), "radToDay")->isChecked());
    // After the reset, Today puts the clock's day into detFrom.
    QCOMPARE(child<QDateEdit>(page.get(), "detFrom")->date(), QDate(2024, 1, 10));
}

void ReportConfigurationTest::calendarPageKeepsTheDay()
{
    auto page = makePage();
    auto *from = child<QDateEdit>(page.get(), "detFrom");
    from->setDate(QDate(2024, 1, 15));
    // A calendar page turn to February keeps the 15th: 2024-01-15 becomes 2024-02-15.
    page->slotProcessStartDateReportChanged(2024, 2);
    QCOMPARE(from->date(), QDate(2024, 2, 15));
    auto *to = child<QDateEdit>(page.get(), "detTo");
    to->setDate(QDate(2024, 1, 31));
    // There is no 2024-02-31, so the date is left at 2024-01-31 rather than moved.
    page->slotProcessEndDateReportChanged(2024, 2); // no February 31: kept
    QCOMPARE(to->date(), QDate(2024, 1, 31));
}

// selectAll chooses Ctrl+A before typing, or else Home, which types over the month. ending is how
// the date is left: Tab, a click on Show, or Return. An invalid from means the typed date is
// refused.
void ReportConfigurationTest::typedCustomDate_data()
{
    QTest::addColumn<bool>("selectAll"); // else typed at the start of the month
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QDate>("from"); // invalid: refused

    // The start date shows 06/20/2024: a month typed over it must not stay June.
    const QDate may1(2024, 5, 1);
    QTest::newRow("whole date, Tab") << true << "05/01/2024" << "Tab" << may1;
    QTest::newRow("short date, Tab") << true << "5/1/2024" << "Tab" << may1;
    QTest::newRow("whole date, click on Show") << true << "05/01/2024" << "click" << may1;
    QTest::newRow("short date, Return") << true << "5/1/2024" << "Return" << may1;
    QTest::newRow("digits only, Tab") << true << "05012024" << "Tab" << may1;
    QTest::newRow("over the month, whole date") << false << "05/01/2024" << "Tab" << may1;
    QTest::newRow("over the month, short date") << false << "5/1/2024" << "click" << may1;
    // Dates are read month first, so 13 is no month.
    QTest::newRow("no month 13, Tab") << true << "13/01/2024" << "Tab" << QDate();
    QTest::newRow("no June 31, click on Show") << true << "06/31/2024" << "click" << QDate();
    // A two-digit year is refused, not expanded.
    QTest::newRow("two-digit year, Return") << true << "06/01/24" << "Return" << QDate();
}

// A date typed over the custom start date is the report's first day, or is
// refused with a note; it never becomes another date.
void ReportConfigurationTest::typedCustomDate()
{
    QFETCH(bool, selectAll);
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(QDate, from);

    QVERIFY(loadTestSettings("typed", true));
    storePageCompany();
    // The clock's day, 2024-07-20, becomes the report's end.
    setReportClock([] { return at(2024, 7, 20); });
    auto page = makePage();
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page.get()));
    child<QRadioButton>(page.get(), "radEmployeesAttendanceReports")->setChecked(true);
    child<QRadioButton>(page.get(), "radCustom")->setChecked(true);
    auto *start = child<QDateEdit>(page.get(), "detFrom");
    start->setDate(QDate(2024, 6, 20));
    // The click at x = 4 lands in the first section of the field, which gives it focus.
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(4, start->height() / 2));
    QVERIFY(start->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), selectAll ? Qt::Key_A : Qt::Key_Home,
                    selectAll ? Qt::ControlModifier : Qt::NoModifier);
    // The date the field holds before typing. A refused entry must leave it unchanged.
    const QDate kept = start->date();
    typeAsUser(typed);
    if (ending == "Tab") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // A refused date keeps the Tab in the field, with its note.
        QCOMPARE(start->hasFocus(), !from.isValid());
        QCOMPARE(timeRefusalShown(start), !from.isValid());
    }

    // Return presses Show the way the main window does. The other endings click the button.
    const bool opened = pressShow(*page, ending != "Return");
    if (from.isValid()) {
        QVERIFY(opened);
        QCOMPARE(start->date(), from);
        QVERIFY(!timeRefusalShown(start));
        QCOMPARE(m_service.calls.size(), std::size_t(1));
        QCOMPARE(dateOfTm(m_service.calls[0].from), from);
        // The end is the clock's day.
        QCOMPARE(dateOfTm(m_service.calls[0].to), QDate(2024, 7, 20));
        return;
    }
    QCOMPARE(start->date(), kept);
    if (ending == "Tab") {
        // The user saw the note; Show then runs on the date the field kept.
        QVERIFY(opened);
        QCOMPARE(dateOfTm(m_service.calls[0].from), kept);
        return;
    }
    // With a click or Return there was no earlier note, so Show is refused, focus returns to the
    // field and the note quotes what was typed.
    QVERIFY(!opened);
    QVERIFY(m_service.calls.empty());
    QVERIFY(start->hasFocus());
    QVERIFY(timeRefusalShown(start));
    QVERIFY(timeRefusalNote(start)->text().contains(typed));
    saveScreenshot(page.get(), QStringLiteral("reportconfiguration-refused-date"));
}

void ReportConfigurationTest::lookAtThePage()
{
    QVERIFY(loadTestSettings("look", true));
    SyntheticCompanyOptions options;
    // Twelve employees with shifts and absences give the list and the shift kinds something to
    // show in the screenshot.
    options.employees = 12;
    options.shifts = true;
    options.absences = true;
    fillSyntheticCompany(options);
    auto page = makePage();
    page->resize(900, 520);
    QVERIFY(showActive(page.get()));
    child<QRadioButton>(page.get(), "radEmployeesAttendanceReports")->setChecked(true);
    child<QRadioButton>(page.get(), "radSelect")->setChecked(true);
    auto *table = child<QTableView>(page.get(), "tblEmp");
    // The second row ticked by a click on its name, the third by Space.
    const QString second = table->model()->index(1, 1).data().toString();
    doCheckTableSteps(table, child<QLineEdit>(page.get(), "txtFilter"),
                      {"label " + second, "key Down", "key Space"});
    QCOMPARE(tickedLabels(table).size(), 2);
    QCOMPARE(page->employeeList().size(), std::size_t(12));
    saveScreenshot(page.get(), "reportconfiguration");
}

// QTEST_MAIN creates the application and runs every private slot of the test object in order.
QTEST_MAIN(ReportConfigurationTest)
#include "tst_reportconfiguration.moc"
