/*
 * Tests the reports page that createReportsPage places inside a bare QFrame, with a StatusBar
 * object standing in for the main window's status slots. init builds a fresh TestDatabase and
 * frame before each test. cleanup drops the frame first, and with it the page it parents, then the
 * database. One test checks the page's parent, its place in the layout, its signal wiring and what
 * refreshReportsPage resets. The other checks that showReportForShortcut acts only once the frame
 * is visible. initTestCase sets stand-alone mode once for every test.
 */
#include <memory>

#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "mainwindow/reportsframe.h"
#include "services/datainterfaces.h"
#include "storage/departmentstorage.h"
#include "storage/employeestorage.h"
#include "testdatabase.h"
#include "ui/reports/reportconfiguration.h"

namespace {

// Stands in for the main window's status bar slots.
class StatusBar : public QObject
{
    Q_OBJECT

public:
    // Each slotUpdateErrorMessage call, in order, with its error flag. m_bar lives as long as the
    // test object, so init clears this and clears between tests.
    QList<QPair<QString, bool>> messages;
    int clears = 0;

public slots:
    void slotUpdateErrorMessage(const QString &text, bool isError) { messages.append({text, isError}); }
    void slotClearStatusBarMessage() { ++clears; }
};

} // namespace

class ReportsFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setMode(APP_MODE_STANDALONE); }
    void init();
    void cleanup();
    void pageSitsInTheFrameAndReachesTheStatusBar();
    void shortcutRunsOnlyWhileTheFrameIsVisible();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QFrame> m_frame;
    StatusBar m_bar;
    // A child of m_frame, so it dangles after cleanup until init sets it again.
    ReportConfiguration *m_page = nullptr;
};

void ReportsFrameTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_frame = std::make_unique<QFrame>();
    m_bar.messages.clear();
    m_bar.clears = 0;
    // &m_bar receives the page's errorMessage and clearMessage signals, as the first test checks.
    m_page = createReportsPage(m_frame.get(), nullptr, nullptr, nullptr, &m_bar);
}

void ReportsFrameTest::cleanup()
{
    m_frame.reset();
    m_db.reset();
}

void ReportsFrameTest::pageSitsInTheFrameAndReachesTheStatusBar()
{
    QFrame &frame = *m_frame;
    StatusBar &bar = m_bar;
    ReportConfiguration *page = m_page;
    QCOMPARE(page->parentWidget(), &frame);
    QVERIFY(frame.layout() && frame.layout()->indexOf(page) >= 0);

    emit page->errorMessage("text", true);
    emit page->clearMessage();
    // Exactly one message and one clear: each emit reaches the bar once, so a doubled connection
    // would fail here.
    QCOMPARE(bar.messages, (QList<QPair<QString, bool>>{{"text", true}}));
    QCOMPARE(bar.clears, 1);

    // A showing of the frame loads what changed since and resets the choices.
    Department department;
    department.DeptName = "Sales";
    insertDepartment(department);
    Employee employee;
    employee.EmployeeID = "E1";
    employee.FirstName = "Ann";
    employee.LastName = "Lee";
    // tm_year counts from 1900, so 100 is 2000; with tm_mday 1 and tm_mon left at 0 this is 1
    // January 2000. tm_isdst -1 leaves daylight saving undecided.
    employee.Birthday.tm_year = employee.StartedDay.tm_year = 100;
    employee.Birthday.tm_mday = employee.StartedDay.tm_mday = 1;
    employee.Birthday.tm_isdst = employee.StartedDay.tm_isdst = -1;
    insertEmployee(employee);
    // Attendance is checked first so the refresh has a choice to reset back to status reports.
    page->findChild<QRadioButton *>("radEmployeesAttendanceReports")->setChecked(true);
    refreshReportsPage(page);
    QVERIFY(page->findChild<QRadioButton *>("radEmployeesStatusReports")->isChecked());
    QCOMPARE(page->findChild<QComboBox *>("cbDepartment")->count(), 2); // Sales, Others
    QCOMPARE(page->employeeList().size(), std::size_t(1));
}

void ReportsFrameTest::shortcutRunsOnlyWhileTheFrameIsVisible()
{
    QFrame &frame = *m_frame;
    StatusBar &bar = m_bar;
    ReportConfiguration *page = m_page;
    // Selection with nothing checked stops before any preview opens.
    page->findChild<QRadioButton *>("radEmployeesAttendanceReports")->setChecked(true);
    page->findChild<QRadioButton *>("radSelect")->setEnabled(true);
    page->findChild<QRadioButton *>("radSelect")->setChecked(true);
    // With the frame hidden the shortcut returns false and posts nothing to the bar.
    QVERIFY(!showReportForShortcut(page, &frame));
    QVERIFY(bar.messages.isEmpty());
    frame.show();
    QVERIFY(showReportForShortcut(page, &frame));
    // Once shown, two messages are posted; only the second, the missing-selection text, is
    // checked.
    QCOMPARE(bar.messages.size(), 2);
    QCOMPARE(bar.messages.at(1).first, QString("No employee was selected. Please select one employee to report!"));
}

QTEST_MAIN(ReportsFrameTest)
#include "tst_reportsframe.moc"
