/*
 * Drives the real main window through its management pages. It checks which pages are built in
 * each mode and how page messages reach the status bar. It checks what a server-mode window sends
 * to a connected station when a page reports a change. It also covers the login, logout and quit
 * questions, the administrator's tiles and Back button, and the Delete key. init gives each test
 * row its own StationFixture. start saves the mode and a free port in the settings before it
 * builds the window, and tests fill the company before calling start so the window is built over
 * that data.
 */
#include <memory>
#include <mutex>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>

#include "../network/handwrittenframes.h"
#include "camera/capture/singleiriswidget.h"
#include "../network/stationfixture.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "mainwindow/statusmessage.h"
#include "mainwindow/timetracking.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "network/messagetypes.h"
#include "rawsql.h"
#include "services/datainterfaces.h"
#include "stationfixture.h"
#include "syntheticcompany.h"
#include "ui/events/eventwidget.h"
#include "ui/people/bulletinboard.h"
#include "ui/people/departmentlist.h"
#include "ui/people/employeelist.h"
#include "ui/reports/reportconfiguration.h"
#include "ui/schedule/exceptionlist.h"
#include "ui/schedule/shiftlist.h"
#include "unusedport.h"

// The management pages inside the real main window: made once in their
// frames, reporting to the status bar, reached through the administrator's
// tiles, followed by the stations in server mode, and the Delete key.
class MainWindowPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagesPerMode_data();
    void pagesPerMode();
    void pageMessagesReachStatusBar_data();
    void pageMessagesReachStatusBar();
    void serverFollowsPageChanges();
    void loginShowsTilesByEmployees_data();
    void loginShowsTilesByEmployees();
    void cancelledLoginCamera_data();
    void cancelledLoginCamera();
    void logoutQuestion_data();
    void logoutQuestion();
    void administratorQuits_data();
    void administratorQuits();
    void tilesShowTheirPages_data();
    void tilesShowTheirPages();
    void deleteKeyActsOnce_data();
    void deleteKeyActsOnce();
    void deleteKeyOutsideEventsSparesADisabledEmployee();
    void eventsPageFollowsATreeRebuiltByACheckIn();

private:
    std::unique_ptr<timetracking> start(int mode = 0);
    static void fillCompany(int employees);

    // Made in init and reset in cleanup, so each test row runs on its own station.
    std::unique_ptr<StationFixture> m_station;
};

namespace {

// Each page class paired with the object name of the frame that holds it. pagesPerMode and
// pageMessagesReachStatusBar walk all seven rows.
const char *const frameOfPage[][2] = {
    {"EventWidget", "frameAttendanceEventManagement"},  {"DepartmentList", "frameDepartmentManagement"},
    {"EmployeeList", "frameEmployeeManagement"},        {"BulletinBoard", "frameBulletinBoard"},
    {"ReportConfiguration", "frameReportsManagement"}, {"ShiftList", "frameShiftManagement"},
    {"ExceptionList", "frameExceptionManagement"},
};

// Compares the exact class name from the meta-object, so a subclass does not match. Returns the
// first match in findChildren order, or null when the window built no such page, as in client
// mode.
QWidget *pageNamed(QWidget *window, const QString &className)
{
    const auto widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        if (QLatin1String(widget->metaObject()->className()) == className)
            return widget;
    return nullptr;
}

// Finds a child by object name at any depth; the result is null when no child has that name.
template <typename T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

QFrame *frame(QWidget *window, const char *name)
{
    return child<QFrame>(window, name);
}

// Opens the events page from its tile with all events shown, and clicks the
// first employee of the first department; null when there is none.
EventWidget *openEventsOfFirstEmployee(QWidget *window)
{
    child<QToolButton>(window, "toolEvent")->click();
    auto *page = window->findChild<EventWidget *>();
    if (!page)
        return nullptr;
    child<QComboBox>(page, "cbViewType")->setCurrentIndex(5); // all events
    auto *tree = child<QTreeView>(page, "tvwEmployee");
    tree->expandAll();
    // Row 0 under the first group: the tree holds departments at the top level and their employees
    // below them.
    const QModelIndex employee = tree->model()->index(0, 0, tree->model()->index(0, 0));
    if (!employee.isValid())
        return nullptr;
    // A real mouse click on the row's rectangle, so the view's own click handling picks the
    // employee. The expandAll above is needed first, or the child row has no visible rectangle.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(employee).center());
    return page;
}

// Reads the Employee stored under Qt::UserRole. An invalid index holds no Employee, so value gives
// a default-constructed one.
QString employeeIdOf(const QModelIndex &index)
{
    return QString::fromStdString(index.data(Qt::UserRole).value<Employee>().EmployeeID);
}

// The index of the employee's row in a tree of department groups.
QModelIndex treeRowOf(const QAbstractItemModel *tree, const QString &employeeId)
{
    // Searches two levels only, department groups and then their employees. Returns an invalid
    // index when the model is null or no row has the ID.
    if (!tree)
        return {};
    for (int group = 0; group < tree->rowCount(); ++group) {
        const QModelIndex parent = tree->index(group, 0);
        for (int row = 0; row < tree->rowCount(parent); ++row) {
            if (employeeIdOf(tree->index(row, 0, parent)) == employeeId)
                return tree->index(row, 0, parent);
        }
    }
    return {};
}


} // namespace

void MainWindowPagesTest::init()
{
    m_station = std::make_unique<StationFixture>();
    // A station that could not be set up fails the row here, before the test body runs.
    QVERIFY(m_station->isValid());
}

void MainWindowPagesTest::cleanup()
{
    m_station.reset();
}

// Modes 0, 1 and 2 are stand-alone, server and client, as the pagesPerMode rows name them. Each
// call takes a fresh unused local port, so a server-mode window has a port to bind. The settings
// are saved before the window exists, and the fixed size gives the pages the same room in every
// test.
std::unique_ptr<timetracking> MainWindowPagesTest::start(int mode)
{
    {
        std::lock_guard lock(settingsMutex());
        appMode = mode;
        serverPort = unusedLocalPort();
        saveAppSettings();
    }
    auto window = std::make_unique<timetracking>(false);
    window->resize(1100, 760);
    window->show();
    return window;
}

// Two departments over seven days, from firstDay to firstDay plus six. No caller passes zero; the
// no-employee rows skip the call instead.
void MainWindowPagesTest::fillCompany(int employees)
{
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 2;
    options.lastDay = options.firstDay.addDays(6);
    fillSyntheticCompany(options);
}

void MainWindowPagesTest::pagesPerMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("created");

    QTest::newRow("stand-alone") << 0 << true;
    QTest::newRow("server") << 1 << true;
    // A client window builds none of the seven pages; the other two modes build all of them.
    QTest::newRow("client") << 2 << false;
}

void MainWindowPagesTest::pagesPerMode()
{
    QFETCH(int, mode);
    QFETCH(bool, created);

    auto window = start(mode);
    for (const auto &row : frameOfPage) {
        const QString className = QLatin1String(row[0]);
        QWidget *page = pageNamed(window.get(), className);
        QCOMPARE(bool(page), created);
        if (!page)
            continue;
        QFrame *own = frame(window.get(), row[1]);
        // Each page must be a direct child of its own frame, sit in that frame's layout, and have
        // 7-pixel margins on every side.
        QCOMPARE(page->parentWidget(), own);
        QVERIFY2(own->layout()->indexOf(page) >= 0, row[0]);
        QCOMPARE(own->layout()->contentsMargins(), QMargins(7, 7, 7, 7));
        // Frames stay hidden until the administrator picks a tile.
        QVERIFY2(!own->isVisible(), row[1]);
    }
}

void MainWindowPagesTest::pageMessagesReachStatusBar_data()
{
    QTest::addColumn<QString>("className");
    for (const auto &row : frameOfPage)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]);
}

void MainWindowPagesTest::pageMessagesReachStatusBar()
{
    QFETCH(QString, className);

    auto window = start();
    QWidget *page = pageNamed(window.get(), className);
    QVERIFY(page);
    // Emits the page's errorMessage by name through the meta-object, as the window's connection
    // would receive it. With true, the bar is expected to take the error style sheet.
    QVERIFY(QMetaObject::invokeMethod(page, "errorMessage", Q_ARG(QString, QStringLiteral("Page failed.")),
                                      Q_ARG(bool, true)));
    QStatusBar *bar = window->statusBar();
    // The window puts a prefix closed by "]" and two spaces before the text, so only the tail is
    // compared.
    QVERIFY2(bar->currentMessage().endsWith(QStringLiteral("]  Page failed.")), qPrintable(bar->currentMessage()));
    QCOMPARE(bar->styleSheet(), statusErrorStyleSheet);
    // Only the reports page is checked for clearMessage, which must empty the bar and switch it to
    // the cleared style.
    if (className == QLatin1String("ReportConfiguration")) {
        QVERIFY(QMetaObject::invokeMethod(page, "clearMessage"));
        QVERIFY(bar->currentMessage().isEmpty());
        QCOMPARE(bar->styleSheet(), statusClearedStyleSheet);
    }
}

// A raw station on the window's server receives the command of every page
// change the server is told about.
void MainWindowPagesTest::serverFollowsPageChanges()
{
    auto window = start(1);
    quint16 port = 0;
    {
        std::lock_guard lock(settingsMutex());
        port = quint16(serverPort);
    }
    // A listen on the same port that fails shows the window's server has taken it. It is polled
    // for up to WAIT_MS before the station connects.
    QTRY_VERIFY_WITH_TIMEOUT(!QTcpServer().listen(QHostAddress::LocalHost, port), WAIT_MS);
    Station station(port);
    QVERIFY(station.waitConnected());
    // A station from its first company-data request.
    station.send(frames::frame(GET_DB_REQUEST, 1, 1, 0, {}));
    QVERIFY(station.waitForMessages(1));
    QCOMPARE(station.last().type, GET_DB_REQUEST_ACK);
    // Cleared, so the next waitForMessages counts only what the change under test produced.
    station.messages.clear();

    auto *events = window->findChild<EventWidget *>();
    auto *departments = window->findChild<DepartmentList *>();
    auto *employees = window->findChild<EmployeeList *>();
    auto *bulletins = window->findChild<BulletinBoard *>();
    QVERIFY(events && departments && employees && bulletins);
    // Each entry emits one page signal and names the command type the station must then receive. A
    // deleted event reported by the employees page leads to the same command as one deleted on the
    // events page.
    const std::vector<std::pair<std::function<void()>, int>> changes = {
        {[&] { emit events->addedAttendanceEvent("E1", VKR_EVENT_IN); }, ADD_ATTENDANCE_CMD},
        {[&] { emit events->editedAttendanceEvent("E1", VKR_EVENT_IN); }, EDIT_ATTENDANCE_CMD},
        {[&] { emit events->deletedAttendanceEvent("E1", VKR_EVENT_OUT); }, DELETE_ATTENDANCE_CMD},
        {[&] { emit departments->deletedDepartment({"Sales"}); }, DELETE_DEPARTMENT_CMD},
        {[&] { emit employees->deletedEmployee({QStringLiteral("E9")}); }, DELETE_EMPLOYEE_CMD},
        {[&] { emit employees->deletedEvent("E2", VKR_EVENT_IN); }, DELETE_ATTENDANCE_CMD},
        {[&] { emit bulletins->deleteBulletinForAll({3}); }, DELETE_BULLETIN_CMD},
    };
    // One change at a time, clearing the messages after each, so each check sees only the message
    // its own change caused.
    for (const auto &[emitChange, type] : changes) {
        emitChange();
        QVERIFY2(station.waitForMessages(1), qPrintable(QString::number(type)));
        QCOMPARE(station.last().type, type);
        station.messages.clear();
    }
}

void MainWindowPagesTest::loginShowsTilesByEmployees_data()
{
    QTest::addColumn<int>("employees");
    QTest::newRow("no employee") << 0;
    QTest::newRow("employees") << 3;
}

void MainWindowPagesTest::loginShowsTilesByEmployees()
{
    QFETCH(int, employees);

    // With zero employees the company is left empty.
    if (employees)
        fillCompany(employees);
    auto window = start();
    // Answers the password dialog that the login button opens, by typing the fixture's
    // administrator password and pressing OK.
    ModalDialogDriver driver;
    driver.answer([](QWidget *dialog) {
        QTest::keyClicks(child<QLineEdit>(dialog, "txtPass"), QString::fromLatin1(StationFixture::adminPassword));
        child<QPushButton>(dialog, "btOk")->click();
    });
    child<QToolButton>(window.get(), "toolButtonLogInOut")->click();

    QVERIFY(driver.allAnswered());
    QVERIFY(window->isAdminLoggedIn());
    QVERIFY(frame(window.get(), "frameMainAdminManagement")->isVisible());
    QVERIFY(!child<QTreeView>(window.get(), "tvwEmployee")->isVisible());
    QVERIFY(!child<QToolButton>(window.get(), "toolButtonBulletin")->isVisible());
    QCOMPARE(child<QToolButton>(window.get(), "toolButtonLogInOut")->text(), QStringLiteral("&Log Out"));
    QVERIFY(window->statusBar()->currentMessage().endsWith(QStringLiteral("Log in successfully.")));
    // These four tiles work on employee data and must be enabled only when employees exist. The
    // four below must be enabled either way.
    for (const char *tool : {"toolBulletin_Board", "toolReports", "toolEvent", "toolException"})
        QVERIFY2(child<QToolButton>(window.get(), tool)->isEnabled() == (employees > 0), tool);
    for (const char *tool : {"toolEmployees", "toolDepartment", "toolShift", "toolTools"})
        QVERIFY2(child<QToolButton>(window.get(), tool)->isEnabled(), tool);
}

void MainWindowPagesTest::cancelledLoginCamera_data()
{
    QTest::addColumn<int>("employees");
    QTest::addColumn<bool>("cameraOn");
    QTest::newRow("no employee: the camera stays paused") << 0 << false;
    QTest::newRow("employees: the camera resumes") << 3 << true;
}

void MainWindowPagesTest::cancelledLoginCamera()
{
    QFETCH(int, employees);
    QFETCH(bool, cameraOn);

    if (employees)
        fillCompany(employees);
    auto window = start();
    // Starts true, so the check below fails if the dialog never ran.
    bool cameraDuring = true;
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        // Read while the login dialog is open; the check-in camera must be paused at that moment.
        cameraDuring = isCheckInCameraEnabled();
        child<QPushButton>(dialog, "btCancel")->click();
    });
    child<QToolButton>(window.get(), "toolButtonLogInOut")->click();

    QVERIFY(driver.allAnswered());
    QVERIFY(!cameraDuring);
    QVERIFY(!window->isAdminLoggedIn());
    // After the cancel, the camera must resume only when there are employees to check in.
    QCOMPARE(isCheckInCameraEnabled(), cameraOn);
}

void MainWindowPagesTest::logoutQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the administrator") << false;
    QTest::newRow("Yes logs out") << true;
}

void MainWindowPagesTest::logoutQuestion()
{
    QFETCH(bool, yes);

    fillCompany(3);
    auto window = start();
    // Puts the window straight into the administrator's state with no dialog. The No row relies on
    // this, since it expects the administrator still logged in.
    window->restoreAdminLogin();
    child<QToolButton>(window.get(), "toolDepartment")->click();
    QVERIFY(frame(window.get(), "frameDepartmentManagement")->isVisible());

    MessageBoxRecorder boxes;
    // Every question box in this scope is answered Yes or No, as the row says.
    boxes.answerQuestions(yes);
    child<QToolButton>(window.get(), "toolButtonLogInOut")->click();

    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().first().title, QStringLiteral("Log out Administrator"));
    // No is the default button, so pressing Enter keeps the administrator logged in.
    QCOMPARE(boxes.requests().first().defaultButton, QMessageBox::No);
    QCOMPARE(window->isAdminLoggedIn(), !yes);
    QCOMPARE(frame(window.get(), "frameDepartmentManagement")->isVisible(), !yes);
    // Logging out must return to the check-in frame and the employee tree.
    QCOMPARE(frame(window.get(), "frameCheckInIris")->isVisible(), yes);
    QCOMPARE(child<QTreeView>(window.get(), "tvwEmployee")->isVisible(), yes);
    QCOMPARE(child<QToolButton>(window.get(), "toolButtonLogInOut")->text(),
             yes ? QStringLiteral("&Log In") : QStringLiteral("&Log Out"));
    if (yes)
        QVERIFY(window->statusBar()->currentMessage().endsWith(QStringLiteral("Log out successfully.")));
}

void MainWindowPagesTest::administratorQuits_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("Yes ends the event loop") << true << 0;
    QTest::newRow("No keeps it running") << false << 7;
}

void MainWindowPagesTest::administratorQuits()
{
    QFETCH(bool, yes);
    QFETCH(int, exitCode);

    auto window = start();
    window->restoreAdminLogin();
    MessageBoxRecorder boxes;
    boxes.answerQuestions(yes);
    // Queued to run inside the event loop started below, because the quit can only end a loop that
    // is already running.
    QTimer::singleShot(0, window.get(), [&] {
        child<QToolButton>(window.get(), "toolButtonExit")->click();
        // The quit travels as an event; a loop still running a second
        // later was not asked to end.
        // Bound to the window: once this test is over it must not end a
        // later test's dialogs.
        QTimer::singleShot(1000, window.get(), [] { QCoreApplication::exit(7); });
    });
    // 0 when Yes ended the loop, or 7 from the fallback timer when No left the loop running.
    QCOMPARE(QCoreApplication::exec(), exitCode);
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().first().title, QStringLiteral("Quit Kestravion"));
}

void MainWindowPagesTest::tilesShowTheirPages_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("frameName");

    QTest::newRow("employees") << "toolEmployees" << "frameEmployeeManagement";
    QTest::newRow("departments") << "toolDepartment" << "frameDepartmentManagement";
    QTest::newRow("events") << "toolEvent" << "frameAttendanceEventManagement";
    QTest::newRow("exceptions") << "toolException" << "frameExceptionManagement";
    QTest::newRow("shifts") << "toolShift" << "frameShiftManagement";
    QTest::newRow("reports") << "toolReports" << "frameReportsManagement";
    QTest::newRow("bulletins") << "toolBulletin_Board" << "frameBulletinBoard";
    // The tools tile opens a plain frame that holds no page class.
    QTest::newRow("tools") << "toolTools" << "frameTools";
}

void MainWindowPagesTest::tilesShowTheirPages()
{
    QFETCH(QString, tile);
    QFETCH(QString, frameName);

    // Four employees spread over the two departments that fillCompany makes.
    fillCompany(4);
    {
        std::lock_guard lock(settingsMutex());
        // Shifts are switched on before start, so the window is built with shifts in use.
        usingShift = true;
    }
    auto window = start();
    window->restoreAdminLogin();
    // Leaves a message in the bar, which opening a tile must clear.
    window->showStatusMessage(QStringLiteral("earlier"), true, true);
    child<QToolButton>(window.get(), qPrintable(tile))->click();

    QFrame *shown = frame(window.get(), qPrintable(frameName));
    QVERIFY(shown->isVisible());
    QVERIFY(child<QToolButton>(window.get(), "toolButtonBack")->isVisible());
    QVERIFY(!frame(window.get(), "frameMainAdminManagement")->isVisible());
    QVERIFY(!child<QTreeView>(window.get(), "tvwEmployee")->isVisible());
    QVERIFY(window->statusBar()->currentMessage().isEmpty());
    if (tile == QLatin1String("toolEvent")) {
        // The page shows the window's freshly built tree: two departments.
        auto *tree = child<QTreeView>(window->findChild<EventWidget *>(), "tvwEmployee");
        auto *model = qobject_cast<QStandardItemModel *>(tree->model());
        QVERIFY(model);
        // Two top-level rows: one for each department fillCompany makes.
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->horizontalHeaderItem(0)->text(), QStringLiteral("Employees"));
    }
    if (tile == QLatin1String("toolDepartment"))
        QCOMPARE(child<QTableView>(window->findChild<DepartmentList *>(), "tblDepartmentList")->model()->rowCount(), 2);

    // Back must hide the page, return to the tiles, and leave the events tile enabled.
    child<QToolButton>(window.get(), "toolButtonBack")->click();
    QVERIFY(!shown->isVisible());
    QVERIFY(!child<QToolButton>(window.get(), "toolButtonBack")->isVisible());
    QVERIFY(frame(window.get(), "frameMainAdminManagement")->isVisible());
    QVERIFY(child<QToolButton>(window.get(), "toolEvent")->isEnabled());
}

void MainWindowPagesTest::deleteKeyActsOnce_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<bool>("focusInPage");
    QTest::addColumn<QString>("text");

    // The expected text is the page's message for pressing Delete with nothing chosen.
    const QString noDepartment = QStringLiteral("Please select at least one department to delete!");
    const QString noEvent = QStringLiteral("Please select one event to delete!");
    QTest::newRow("departments, focus on the window") << "toolDepartment" << false << noDepartment;
    QTest::newRow("departments, focus in the table") << "toolDepartment" << true << noDepartment;
    QTest::newRow("events, focus on the window") << "toolEvent" << false << noEvent;
    QTest::newRow("events, focus in the table") << "toolEvent" << true << noEvent;
    // The tools frame has no page, so no page message can appear and the status bar must stay
    // empty.
    QTest::newRow("tools frame does nothing") << "toolTools" << false << QString();
}

void MainWindowPagesTest::deleteKeyActsOnce()
{
    QFETCH(QString, tile);
    QFETCH(bool, focusInPage);
    QFETCH(QString, text);

    fillCompany(2);
    auto window = start();
    window->restoreAdminLogin();
    child<QToolButton>(window.get(), qPrintable(tile))->click();

    QWidget *target = window.get();
    QWidget *page = nullptr;
    if (tile == QLatin1String("toolDepartment"))
        page = window->findChild<DepartmentList *>();
    else if (tile == QLatin1String("toolEvent"))
        page = window->findChild<EventWidget *>();
    std::unique_ptr<QSignalSpy> messages;
    if (page) {
        // Counts errorMessage emissions, so a key handled by both the window and the page would
        // show up as two.
        messages = std::make_unique<QSignalSpy>(page, SIGNAL(errorMessage(QString, bool)));
        // With focusInPage the key goes to the page's first table view instead of the window.
        if (focusInPage)
            target = page->findChild<QTableView *>();
    }
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Delete);

    // Tools row: there is no page to spy on, so only the status bar is checked.
    if (!messages) {
        QVERIFY(window->statusBar()->currentMessage().isEmpty());
        return;
    }
    QCOMPARE(messages->size(), 1);
    QCOMPARE(messages->first().at(0).toString(), text);
}

// The Delete key typed outside the events page follows the page's rule: a
// disabled employee's events are not offered for deletion.
void MainWindowPagesTest::deleteKeyOutsideEventsSparesADisabledEmployee()
{
    fillCompany(2);
    // Every employee is disabled before the window loads them.
    execSql("update Employees set IsActive = 0");
    const int events = intOf("select count(*) from Events");
    QVERIFY(events > 0);
    auto window = start();
    window->restoreAdminLogin();
    auto *page = openEventsOfFirstEmployee(window.get());
    QVERIFY(page);
    auto *table = child<QTableView>(page, "tblEvent");
    QVERIFY(table->model() && table->model()->rowCount() > 0);
    // The page's own Delete button is off for a disabled employee, and the key pressed on the
    // window must follow the same rule.
    QVERIFY(!child<QPushButton>(page, "btDelete")->isEnabled());
    table->selectRow(0);

    QSignalSpy messages(page, SIGNAL(errorMessage(QString, bool)));
    // Watches for any modal dialog, so a confirmation opened by the key would appear in
    // seenTitles.
    ModalDialogDriver driver;
    window->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Delete);
    // Lets queued events run before checking that nothing happened.
    QCoreApplication::processEvents();
    QCOMPARE(driver.seenTitles(), QStringList());
    QCOMPARE(messages.size(), 0);
    // No event row was removed from the database.
    QCOMPARE(intOf("select count(*) from Events"), events);
}

// Server mode, the events page open on an employee: a station checks in an
// employee another program added, which the window's tree does not hold, so
// the window rebuilds its tree. The page shows the new tree with its employee
// still chosen, and Delete and Add there work on it.
void MainWindowPagesTest::eventsPageFollowsATreeRebuiltByACheckIn()
{
    fillCompany(2);
    auto window = start(1);
    quint16 port = 0;
    {
        std::lock_guard lock(settingsMutex());
        port = quint16(serverPort);
    }
    // Waits until the server has bound its port, so the station below can connect.
    QTRY_VERIFY_WITH_TIMEOUT(!QTcpServer().listen(QHostAddress::LocalHost, port), WAIT_MS);
    window->restoreAdminLogin();
    auto *page = openEventsOfFirstEmployee(window.get());
    QVERIFY(page);
    auto *tree = child<QTreeView>(page, "tvwEmployee");
    // value(0) gives an invalid index when nothing is selected, which yields an empty ID that the
    // next check rejects.
    const QString chosen = employeeIdOf(tree->selectionModel()->selectedIndexes().value(0));
    QVERIFY(!chosen.isEmpty());
    auto *table = child<QTableView>(page, "tblEvent");
    QVERIFY(table->model() && table->model()->rowCount() > 0);

    Employee newcomer;
    newcomer.EmployeeID = "E9";
    newcomer.FirstName = "New";
    newcomer.LastName = "Comer";
    newcomer.DeptID = 0;
    newcomer.StartedDay = qDateTimeToTm(QDateTime(QDate(2020, 1, 6), QTime(0, 0)));
    newcomer.Birthday = qDateTimeToTm(QDateTime(QDate(1990, 1, 6), QTime(0, 0)));
    // Written through employeeDB only, so the window's tree does not hold E9 until the check-in
    // arrives.
    employeeDB->addEmployee(&newcomer);
    Station station(port);
    QVERIFY(station.waitConnected());
    // A check-in for E9 from a station. The server acknowledges it, and the tree rebuild follows
    // while the test polls below.
    station.send(frames::frame(ADD_ATTENDANCE_REQUEST, 2, 1, 0, checkInBody("E9", VKR_EVENT_IN, 0)));
    QVERIFY(station.waitForMessages(1));
    QCOMPARE(station.last().type, ADD_ATTENDANCE_REQUEST_ACK);
    // Polls the page's tree model until a row for E9 appears.
    QTRY_VERIFY_WITH_TIMEOUT(treeRowOf(tree->model(), "E9").isValid(), WAIT_MS);
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    // The rebuilt tree must still select exactly one row, the employee chosen before the rebuild.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(employeeIdOf(selected.first()), chosen);

    // Delete: the last row and its partner go; the page shows what is left.
    const std::string countSql = "select count(*) from Events where EmployeeID = '" + chosen.toStdString() + "'";
    const int before = intOf(countSql);
    QSignalSpy deleted(page, &EventWidget::deletedAttendanceEvent);
    QSignalSpy messages(page, &EventWidget::errorMessage);
    table->selectRow(table->model()->rowCount() - 1);
    QVERIFY(child<QPushButton>(page, "btDelete")->isEnabled());
    ModalDialogDriver driver;
    driver.answer([](QWidget *dialog) { child<QPushButton>(dialog, "btOk")->click(); });
    // From the keyboard: the table keeps the focus, as after choosing rows.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete);
    // On failure, the last page error message, if any, is printed as the reason.
    QVERIFY2(driver.allAnswered(), qPrintable(messages.isEmpty() ? QString() : messages.last().at(0).toString()));
    QCOMPARE(deleted.size(), 1);
    const int afterDelete = intOf(countSql);
    // Only fewer rows is checked, not one fewer, since the deleted row can take its partner with
    // it.
    QVERIFY(afterDelete < before);
    QVERIFY(treeRowOf(tree->model(), "E9").isValid());
    QCOMPARE(employeeIdOf(tree->selectionModel()->selectedIndexes().value(0)), chosen);

    // Add a lone IN two hours ago.
    QSignalSpy added(page, &EventWidget::addedAttendanceEvent);
    // Two hours before now. Just after midnight this falls on the previous day, which the date set
    // below covers.
    const QDateTime in = QDateTime::currentDateTime().addSecs(-2 * 3600);
    driver.answer([in](QWidget *dialog) {
        child<QRadioButton>(dialog, "radIn")->setChecked(true);
        auto *date = child<QDateTimeEdit>(dialog, "detCheckIn");
        // Setting another date first makes the final setDate a real change, so the edit signals it
        // even if the dialog opened on that date.
        date->setDate(QDate(2001, 1, 1));
        child<QTimeEdit>(dialog, "timeCheckIn")->setTime(in.time());
        date->setDate(in.date());
        child<QPushButton>(dialog, "btOk")->click();
    });
    auto *addButton = child<QPushButton>(page, "btAdd");
    addButton->setFocus();
    // Space on the focused button presses it from the keyboard.
    QTest::keyClick(addButton, Qt::Key_Space);
    QVERIFY(driver.allAnswered());
    QCOMPARE(added.size(), 1);
    // Exactly one new row for the lone IN.
    QCOMPARE(intOf(countSql), afterDelete + 1);
    QCOMPARE(employeeIdOf(tree->selectionModel()->selectedIndexes().value(0)), chosen);
}

QTEST_MAIN(MainWindowPagesTest)
#include "tst_mainwindowpages.moc"
