/*
 * Drives the password check-in of a stand-alone station window and checks its results in the
 * status bar, the stored events, the employee tree's model and the welcome panel's labels. Each
 * test gets a fresh database and the company from storeCheckInCompany through init, opens its own
 * window with startStation, and checks in through press. Some tests swap a global data service for
 * a failing or fixed one with object.exchange and put the real one back with store right after the
 * press. lastPress is shared by all presses so that no press falls within the window's one-second
 * gap and gets dropped.
 */
#include <QSignalSpy>
#include <QTest>

#include <QPushButton>
#include <QStandardItemModel>

#include "camera/capture/singleiriswidget.h"
#include "checkinfixture.h"
#include "clockchangecheckins.h"
#include "core/bulletin.h"
#include "core/clockguard.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "filemodes.h"
#include "fixedwallclock.h"
#include "rawsql.h"
#include "mainwindow/quitprocess.h"
#include "rawsql.h"
#include "modaldialogdriver.h"
#include "scopedtimezone.h"
#include "services/employeemanager.h"
#include "services/eventmanager.h"
#include "services/eventmanagerclient.h"
#include "services/reportgenerator.h"

namespace {

// Expected status texts come from the same message table the window uses, so the tests do not copy
// its wording.
QString errorText(unsigned code)
{
    return ErrorHelper::getErrorMessage(code);
}

// Icons are compared by their 16 by 16 images, which lets a row's icon be matched against the
// resource file it should show.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

QImage iconNamed(const char *name)
{
    return iconImage(QIcon(QStringLiteral(":/timetracking/Resources/icon/") + QLatin1String(name)));
}

// The employee service of the station with a row update that fails.
class FailingRowUpdate : public EmployeeManager
{
public:
    // Only the row update fails; failedRowUpdateKeepsTheCheckIn swaps this in as employeeDB for
    // one press.
    void updateEmployee(Employee *, unsigned) override { throw RetExcept(VKR_DB_UPDATE_FAILED); }
};

// The event service refusing every new event with one rule's code.
class RefusingEvents : public EventManager
{
public:
    explicit RefusingEvents(unsigned code)
        : m_code(code)
    {
    }
    // Throws on every call, so no event reaches the database and only the window's handling of
    // code is under test.
    void addEventCheckingLast(AttendanceEvent *) override { throw RetExcept(m_code); }

private:
    unsigned m_code;
};

// Worked-hours totals in hundredths, by period: today, week, month.
class FixedTotals : public ReportGenerator
{
public:
    // period picks a value in hundredths of an hour: 0 gives 750, shown as 7.50; 1 gives 1234,
    // shown as 12.34; 2 gives 0, shown as 0.00.
    float getWorkingHoursTotal(const std::string &, int period) override
    {
        const float totals[] = {750.0f, 1234.0f, 0.0f};
        return totals[period];
    }
};

// A bulletin for everybody, active from yesterday to tomorrow.
// The window drops presses within a second of the last accepted one.
QElapsedTimer lastPress;

// Waits for what is left of 1100 ms since the last press, for example 800 ms when 300 ms have
// passed, leaving 100 ms of margin over the window's second. Before the first press lastPress is
// invalid and nothing waits; because it lives at namespace scope, a press from an earlier test is
// counted too.
void awaitPressGap()
{
    if (lastPress.isValid() && lastPress.elapsed() < 1100)
        QTest::qWait(int(1100 - lastPress.elapsed()));
}

} // namespace

// Each slot works on the station that init creates and cleanup removes; most use press to check
// in.
class CheckInTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void treeGroupsInOrder();
    void treeRowsShareTheirIcons();
    void treeFollowsEmployeeChanges();
    void treeFollowsDepartmentChanges();
    void passwordCheckIn_data();
    void passwordCheckIn();
    void parenthesesInNameOrId_data();
    void parenthesesInNameOrId();
    void inThenOutWithPanelAndSound();
    void checkInsThroughAClockChange_data();
    void checkInsThroughAClockChange();
    void secondPressWithinASecondStoresNothing();
    void clockGuardRefuses();
    void employeeMissingFromStatusMapGetsAnIn();
    void failedRowUpdateKeepsTheCheckIn();
    void eventAndWorkingStateAreOneWrite();
    void outAfterEditedInIsEdited();
    void workedHoursFormatted();
    void queuedCheckInFinishesOnTheServersAnswer();
    void treeSelectionFillsTheNameBox();
    void flatTreeWithoutDepartments();
    void emptyDepartmentListsNobody();
    void returnKeyChecksIn();
    void eventRuleRefusals_data();
    void eventRuleRefusals();
    void readOnlyDatabaseSaysWhy();
    void bulletinAtAnInOpensAndCloses();
    void welcomeTimeStartsWhenBulletinsClose_data();
    void welcomeTimeStartsWhenBulletinsClose();

private:
    // Checks in through the password view the way the Check In button does, but without a click.
    void press(timetracking &window, const QString &name, const QString &password);

    // Owns the database and the quit hook for one test; it is reset before the next init builds a
    // new one.
    std::unique_ptr<StationFixture> m_station;
    // Department IDs as stored, for tests that add employees to A dept.
    CheckInCompany m_company;
};

void CheckInTest::init()
{
    // The station comes first because storeCheckInCompany writes into the database that the
    // station opens.
    m_station = std::make_unique<StationFixture>();
    QVERIFY(m_station->isValid());
    m_company = storeCheckInCompany();
}

void CheckInTest::cleanup()
{
    m_station.reset();
}

// One press of Check In with the name box text and password; a second
// accepted press needs a second in between.
void CheckInTest::press(timetracking &window, const QString &name, const QString &password)
{
    awaitPressGap();
    // The password view is shown first so that the name box and password field are the ones being
    // filled.
    window.slotShowPasswordCheckInWidget();
    auto *box = childNamed<QComboBox>(&window, "cbName");
    box->setEditText(name);
    childNamed<QLineEdit>(&window, "txtPass")->setText(password);
    window.slotProcessResultCheckInUsePass();
    // Started only after the press is handled, so the next awaitPressGap measures from the moment
    // the press finished.
    lastPress.start();
}

void CheckInTest::treeGroupsInOrder()
{
    auto window = startStation();
    auto *tree = childNamed<QTreeView>(window.get(), "tvwEmployee");
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    QVERIFY(model);
    // Stored as B then A but shown as A then B, with Others last; the counts in brackets are
    // members, five in all under the header.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->item(0)->text(), QStringLiteral("A dept (1)"));
    QCOMPARE(model->item(1)->text(), QStringLiteral("B dept (1)"));
    QCOMPARE(model->item(2)->text(), QStringLiteral("Others (3)"));
    QCOMPARE(model->horizontalHeaderItem(0)->text(), QStringLiteral("Employees (5)"));
    QStandardItem *others = model->item(2);
    // The data layer's order inside Others.
    QCOMPARE(others->child(0)->text(), QStringLiteral("Carlos Chen (N1)"));
    // N1 has no events and shows offline, N2 is disabled, and N3's last event is an IN.
    QCOMPARE(iconImage(others->child(0)->icon()), iconNamed("offline-user-icon.png"));
    QCOMPARE(iconImage(others->child(1)->icon()), iconNamed("disable.png"));
    QCOMPARE(iconImage(others->child(2)->icon()), iconNamed("online-user-icon.png"));
}

// Rows of one state share one icon, also after a row changed state and after
// a rebuild: no row holds an image of its own.
void CheckInTest::treeRowsShareTheirIcons()
{
    auto window = startStation();
    auto *tree = childNamed<QTreeView>(window.get(), "tvwEmployee");
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    QVERIFY(model);
    QStandardItem *others = model->item(2);
    // The same cacheKey means one shared QIcon; N1 and N3 give the two states.
    const qint64 out = others->child(0)->icon().cacheKey(); // N1
    const qint64 in = others->child(2)->icon().cacheKey();  // N3
    QVERIFY(out != in);
    QCOMPARE(model->item(0)->child(0)->icon().cacheKey(), out); // P1
    QCOMPARE(model->item(1)->child(0)->icon().cacheKey(), out); // P2

    press(*window, "Anna Adler (P1)", "pw1");
    QCOMPARE(eventsOf("P1").size(), std::size_t(1));
    // After P1's IN its row takes N3's icon, not a new one.
    QCOMPARE(model->item(0)->child(0)->icon().cacheKey(), in);

    window->slotRefreshGUI();
    // slotRefreshGUI rebuilds the tree, so the model is fetched again.
    model = qobject_cast<QStandardItemModel *>(tree->model());
    QVERIFY(model);
    QCOMPARE(model->item(0)->child(0)->icon().cacheKey(), in);
    QCOMPARE(model->item(2)->child(2)->icon().cacheKey(), in);
    QCOMPARE(model->item(1)->child(0)->icon().cacheKey(), out);
}

void CheckInTest::treeFollowsEmployeeChanges()
{
    auto window = startStation();
    auto *model = qobject_cast<QStandardItemModel *>(childNamed<QTreeView>(window.get(), "tvwEmployee")->model());
    // Added to A.
    storeEmployee("P9", "Zoe", "Zander", m_company.deptA, "");
    Employee added;
    employeeDB->getEmployee("P9", &added);
    // Called with 0 after an add, 1 after a change and 2 after a delete, as the blocks below use
    // it.
    window->slotUpdateEmployeeTreeView(added, 0);
    QCOMPARE(model->item(0)->text(), QStringLiteral("A dept (2)"));
    // The new employee follows Anna as the second child of A dept.
    QCOMPARE(model->item(0)->child(1)->text(), QStringLiteral("Zoe Zander (P9)"));
    QCOMPARE(model->horizontalHeaderItem(0)->text(), QStringLiteral("Employees (6)"));

    // P1 checks in elsewhere: its row shows the IN.
    storePastEvent("P1", VKR_EVENT_IN, 0, 60);
    Employee p1;
    employeeDB->getEmployee("P1", &p1);
    window->slotUpdateEmployeeTreeView(p1, 1);
    QCOMPARE(iconImage(model->item(0)->child(0)->icon()), iconNamed("online-user-icon.png"));

    // Deleting the last employees of Others removes the group; a department
    // group stays with its bare name.
    for (const char *id : {"N1", "N2", "N3"}) {
        Employee gone;
        employeeDB->getEmployee(id, &gone);
        employeeDB->deleteEmployee(gone);
        window->slotUpdateEmployeeTreeView(gone, 2);
    }
    // With N1, N2 and N3 gone the Others group goes too, leaving A and B.
    QCOMPARE(model->rowCount(), 2);
    Employee p2;
    employeeDB->getEmployee("P2", &p2);
    employeeDB->deleteEmployee(p2);
    window->slotUpdateEmployeeTreeView(p2, 2);
    QCOMPARE(model->rowCount(), 2);
    // The emptied department keeps its row, but its caption loses the count.
    QCOMPARE(model->item(1)->text(), QStringLiteral("B dept"));
    QCOMPARE(model->item(1)->rowCount(), 0);
}

void CheckInTest::treeFollowsDepartmentChanges()
{
    auto window = startStation();
    auto *model = qobject_cast<QStandardItemModel *>(childNamed<QTreeView>(window.get(), "tvwEmployee")->model());
    storeDepartment("C dept");
    std::vector<Department> departments;
    departmentDB->getAllDepartments(&departments);
    Department added;
    for (const Department &department : departments)
        if (department.DeptName == "C dept")
            added = department;
    // The new group is appended after Others instead of being sorted in.
    window->slotUpdateDepartmentTreeView(added, 0);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->item(3)->text(), QStringLiteral("C dept")); // appended, not sorted
    // The second call, with 1, takes C out again and leaves Others at index 2.
    window->slotUpdateDepartmentTreeView(added, 1);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->item(2)->text(), QStringLiteral("Others (3)"));
}

void CheckInTest::passwordCheckIn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // status is matched as the end of the status bar text; focus names the widget that should hold
    // the focus after the refusal.
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("focus");
    QTest::newRow("wrong password") << "Anna Adler (P1)" << "nope" << errorText(VKR_EMPLOYEE_PASSWORD_WRONG) << "txtPass";
    QTest::newRow("unknown ID") << "Nobody Here (ZZ9)" << "pw1" << errorText(VKR_EMPLOYEE_NOT_EXIST) << "txtPass";
    // The ID exists, but first and last name are swapped, so the employee is reported as not
    // existing.
    QTest::newRow("name and ID mismatched") << "Adler Anna (P1)" << "pw1" << errorText(VKR_EMPLOYEE_NOT_EXIST)
                                            << "txtPass";
    QTest::newRow("no password use") << "Carlos Chen (N1)" << "x" << errorText(VKR_EMPLOYEE_NO_PASSWORD) << "txtPass";
    QTest::newRow("disabled") << "Dilnoza Dumas (N2)" << "pw4" << errorText(VKR_EMPLOYEE_DISABLED_CHECKIN)
                              << "txtPass";
    QTest::newRow("leading blank") << "Anna Adler (P1)" << " pw1" << errorText(VKR_PASSWORD_HAS_SPACES) << "txtPass";
    QTest::newRow("empty password") << "Anna Adler (P1)" << "" << errorText(VKR_PASSWORD_EMPTY) << "txtPass";
    QTest::newRow("nothing between parentheses") << "Anna Adler ()" << "pw1" << errorText(VKR_EMPLOYEE_ID_INVALID)
                                                 << "txtPass";
    // Name faults move the focus to the name box; the other rows keep it in the password field.
    QTest::newRow("empty name") << "  " << "pw1" << "Please input the employee name!" << "cbName";
    QTest::newRow("name without ID") << "Anna Adler" << "pw1" << "Employee name is invalid!" << "cbName";
}

void CheckInTest::passwordCheckIn()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, status);
    QFETCH(QString, focus);
    auto window = startStation();
    QApplication::setActiveWindow(window.get());
    press(*window, name, password);
    QVERIFY2(statusText(*window).endsWith(status), qPrintable(statusText(*window)));
    QVERIFY(eventsOf("P1").empty());
    // A refused password is cleared, except when the fault lies in the name.
    QVERIFY(childNamed<QLineEdit>(window.get(), "txtPass")->text().isEmpty() || focus == "cbName");
    QWidget *focused = QApplication::focusWidget();
    // The focus is checked only when some widget has it, since there is none while the window is
    // not active.
    if (focused)
        QCOMPARE(focused->objectName(), focus);
}

void CheckInTest::parenthesesInNameOrId_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("typed");
    QTest::newRow("ID with parentheses") << "Q(1)" << "Quinn" << "Quinn Quist (Q(1))";
    QTest::newRow("first name with parentheses") << "R2" << "Ro (Rosie)" << "Ro (Rosie) Quist (R2)";
    // Read from the chosen entry: its parentheses need not pair up.
    QTest::newRow("ID with an unpaired parenthesis") << "S)" << "Sam" << "Sam Quist (S))";
}

// The name typed into the name box, as the completer offers it, checks in
// whatever parentheses the name or the ID hold.
void CheckInTest::parenthesesInNameOrId()
{
    QFETCH(QString, id);
    QFETCH(QString, firstName);
    QFETCH(QString, typed);
    // Stored before the window starts so that its lists already hold the new employee.
    storeEmployee(id.toStdString(), firstName.toStdString(), "Quist", 0, "pwq");
    auto window = startStation();
    QApplication::setActiveWindow(window.get());
    awaitPressGap();
    window->slotShowPasswordCheckInWidget();
    // Show All fills the name box, so the completer has the entry while the name is typed.
    window->slotShowAllEmployeeUsePassword();
    auto *box = childNamed<QComboBox>(window.get(), "cbName");
    box->lineEdit()->clear();
    // Typed key by key, as a user would type against the completer.
    QTest::keyClicks(box->lineEdit(), typed);
    QCOMPARE(box->currentText(), typed);
    QTest::keyClicks(childNamed<QLineEdit>(window.get(), "txtPass"), "pwq");
    window->slotProcessResultCheckInUsePass();
    lastPress.start();
    QVERIFY2(statusText(*window).endsWith("Employee checked in successfully."), qPrintable(statusText(*window)));
    QCOMPARE(eventsOf(id.toStdString()).size(), std::size_t(1));
    // The panel shows the whole ID, parentheses and all.
    QCOMPARE(childNamed<QLabel>(window.get(), "lblId")->text(), "ID:" + id);
}

void CheckInTest::inThenOutWithPanelAndSound()
{
    // Created before the window so that it records every sound the window plays.
    RecordingSoundSink sink;
    auto window = startStation();
    press(*window, "Anna Adler (P1)", "pw1");
    QVERIFY2(statusText(*window).endsWith("Employee checked in successfully."), qPrintable(statusText(*window)));
    std::vector<AttendanceEvent> events = eventsOf("P1");
    QCOMPARE(events.size(), std::size_t(1));
    QCOMPARE(events[0].EventType, int(VKR_EVENT_IN));
    // The event carries the employee's department and full name as they were at the check-in.
    QCOMPARE(events[0].DeptName, std::string("A dept"));
    QCOMPARE(events[0].EmployeeName, std::string("Anna Adler"));
    QVERIFY(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
    QCOMPARE(childNamed<QLabel>(window.get(), "lblId")->text(), QStringLiteral("ID:P1"));
    QCOMPARE(childNamed<QLabel>(window.get(), "lblResult")->text(), QStringLiteral("CHECK IN SUCCESSFULLY"));
    QVERIFY(childNamed<QLabel>(window.get(), "lblResult")->styleSheet().contains("#6647ed"));
    QVERIFY(childNamed<QLabel>(window.get(), "lblGreeting")->text().startsWith("Welcome "));
    QVERIFY(childNamed<QLabel>(window.get(), "lblImg")->styleSheet().contains("nophoto.png"));
    QCOMPARE(sink.played, QStringList{"welcome.wav"});

    // A second press by the same employee stores an OUT, with the goodbye text, colour and sound.
    press(*window, "Anna Adler (P1)", "pw1");
    events = eventsOf("P1");
    QCOMPARE(events.size(), std::size_t(2));
    QCOMPARE(events[1].EventType, int(VKR_EVENT_OUT));
    QVERIFY(statusText(*window).endsWith("Employee checked out successfully."));
    QCOMPARE(childNamed<QLabel>(window.get(), "lblResult")->text(), QStringLiteral("CHECK OUT SUCCESSFULLY"));
    QVERIFY(childNamed<QLabel>(window.get(), "lblResult")->styleSheet().contains("#a32a2a"));
    QVERIFY(childNamed<QLabel>(window.get(), "lblGreeting")->text().startsWith("Goodbye "));
    QCOMPARE(sink.played, (QStringList{"welcome.wav", "goodbye.wav"}));
}

void CheckInTest::checkInsThroughAClockChange_data()
{
    // Each row gives a time zone, the IN and OUT instants, and the hours worked in hundredths.
    addClockChangeCheckInRows();
}

// A stand-alone station whose clock runs through a daylight-saving change
// takes the OUT and stores both events as the UTC of their instants, in
// their order; the welcome panel shows the pair's hours as today's, this
// week's and this month's.
void CheckInTest::checkInsThroughAClockChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(int, worked);
    // The zone and the clock are set before the window starts, so the window reads the changed
    // time from its first press.
    ScopedTimeZone scoped(zone.constData());
    FixedWallClock clock(in);
    auto window = startStation();
    press(*window, "Anna Adler (P1)", "pw1");
    QVERIFY2(statusText(*window).endsWith("Employee checked in successfully."), qPrintable(statusText(*window)));
    clock.set(out);
    press(*window, "Anna Adler (P1)", "pw1");
    QVERIFY2(statusText(*window).endsWith("Employee checked out successfully."), qPrintable(statusText(*window)));
    // Hundredths are shown with two decimals, for example 150 as 1.50.
    const QString hours = QString::number(worked / 100.0, 'f', 2);
    for (const char *label : {"lblTimeToDay", "lblTimeThisWeek", "lblTimeThisMonth"})
        QCOMPARE(childNamed<QLabel>(window.get(), label)->text(), hours);

    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Both events as time/type in time order; the expected text has IN as type 0 and OUT as type
    // 1.
    const std::string stored = textOf("select group_concat(EventTime || '/' || EventType) from (select * from "
                                      "Events where EmployeeID = 'P1' order by EventTime)");
    QCOMPARE(QString::fromStdString(stored), in.toString(format) + "/0," + out.toString(format) + "/1");
    // The OUT sets the employee's working flag back to 0.
    QCOMPARE(intOf("select IsWorking from Employees where EmployeeID = 'P1'"), 0);
}

void CheckInTest::secondPressWithinASecondStoresNothing()
{
    auto window = startStation();
    press(*window, "Anna Adler (P1)", "pw1");
    // Unlike press, nothing waits or restarts lastPress, so this press falls within the gap and
    // must be dropped.
    window->slotShowPasswordCheckInWidget();
    childNamed<QComboBox>(window.get(), "cbName")->setEditText("Anna Adler (P1)");
    childNamed<QLineEdit>(window.get(), "txtPass")->setText("pw1");
    window->slotProcessResultCheckInUsePass();
    QCOMPARE(eventsOf("P1").size(), std::size_t(1));
}

void CheckInTest::clockGuardRefuses()
{
    auto window = startStation();
    // The offset is reset to 0 straight after the press so that the next tests are not affected.
    storeClockOffset(90000);
    press(*window, "Anna Adler (P1)", "pw1");
    storeClockOffset(0);
    QVERIFY(statusText(*window).endsWith(
        "The system clock has been changed! Please contact Administrator to correct it!"));
    QVERIFY(eventsOf("P1").empty());
}

void CheckInTest::employeeMissingFromStatusMapGetsAnIn()
{
    auto window = startStation();
    // Stored behind the window's back: no status map entry.
    storeEmployee("P7", "Farah", "Fonseca", m_company.deptA, "pw7");
    press(*window, "Farah Fonseca (P7)", "pw7");
    const std::vector<AttendanceEvent> events = eventsOf("P7");
    QCOMPARE(events.size(), std::size_t(1));
    QCOMPARE(events[0].EventType, int(VKR_EVENT_IN));
}

void CheckInTest::failedRowUpdateKeepsTheCheckIn()
{
    auto window = startStation();
    FailingRowUpdate failing;
    // The real service is put back right after the press, before any of the checks below.
    IEmployeeDB *real = employeeDB.object.exchange(&failing);
    press(*window, "Anna Adler (P1)", "pw1");
    employeeDB.object.store(real);
    QCOMPARE(eventsOf("P1").size(), std::size_t(1));
    QVERIFY(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
    QVERIFY(childNamed<QLabel>(window.get(), "lblResult")->text() == "CHECK IN SUCCESSFULLY");
}

// The event and the employee's IsWorking are written together: a check-in
// stores both, and one whose flag cannot be written stores neither.
void CheckInTest::eventAndWorkingStateAreOneWrite()
{
    auto window = startStation();
    press(*window, "Anna Adler (P1)", "pw1");
    QCOMPARE(eventsOf("P1").size(), std::size_t(1));
    QCOMPARE(intOf("select IsWorking from Employees where EmployeeID = 'P1'"), 1);

    // The trigger aborts any change of IsWorking, so the second press, which would be an OUT,
    // cannot write the flag.
    execSql("create trigger RefuseIsWorking before update of IsWorking on Employees "
            "begin select raise(abort, 'refused'); end");
    press(*window, "Anna Adler (P1)", "pw1");
    execSql("drop trigger RefuseIsWorking");
    // Neither the OUT nor the flag change is kept: still one event and IsWorking 1.
    QCOMPARE(eventsOf("P1").size(), std::size_t(1));
    QCOMPARE(intOf("select IsWorking from Employees where EmployeeID = 'P1'"), 1);
    QVERIFY2(statusText(*window).endsWith(errorText(VKR_DB_FAILED)), qPrintable(statusText(*window)));
    QVERIFY(!statusText(*window).endsWith("Employee checked out successfully."));
}

void CheckInTest::outAfterEditedInIsEdited()
{
    // Stored before the window starts; the OUT that follows this edited IN is marked as edited as
    // well.
    storePastEvent("P1", VKR_EVENT_IN, 1);
    auto window = startStation();
    press(*window, "Anna Adler (P1)", "pw1");
    const std::vector<AttendanceEvent> events = eventsOf("P1");
    QCOMPARE(events.size(), std::size_t(2));
    QCOMPARE(events[1].EventType, int(VKR_EVENT_OUT));
    QCOMPARE(events[1].IsEdited, 1);
}

void CheckInTest::workedHoursFormatted()
{
    auto window = startStation();
    FixedTotals totals;
    // Swapped only for the press, during which the panel reads its totals.
    IReportHelper *real = reportHelper.object.exchange(&totals);
    press(*window, "Anna Adler (P1)", "pw1");
    reportHelper.object.store(real);
    QCOMPARE(childNamed<QLabel>(window.get(), "lblTimeToDay")->text(), QStringLiteral("7.50"));
    QCOMPARE(childNamed<QLabel>(window.get(), "lblTimeThisWeek")->text(), QStringLiteral("12.34"));
    QCOMPARE(childNamed<QLabel>(window.get(), "lblTimeThisMonth")->text(), QStringLiteral("0.00"));
}

// The station's event service queues the event for a server, as a client's
// does: the window hands the Hash on and waits; the server's answer
// finishes the check-in.
void CheckInTest::queuedCheckInFinishesOnTheServersAnswer()
{
    RecordingSoundSink sink;
    auto window = startStation();
    EventManagerClient queueing;
    IEventDB *real = eventDB.object.exchange(&queueing);
    // addNewEvent carries the event's Hash as its first argument.
    QSignalSpy handedOn(window.get(), &timetracking::addNewEvent);
    press(*window, "Anna Adler (P1)", "pw1");
    QCOMPARE(handedOn.size(), 1);
    // The station's client took the queued event by its Hash (and, with no
    // server here, reports that it cannot send it).
    AttendanceEvent queued;
    bool stillQueued = true;
    try {
        // Without a server the client throws, which clears stillQueued.
        queueing.takePendingEvent(handedOn.first().first().value<std::string>(), &queued);
    } catch (const RetExcept &) {
        stillQueued = false;
    }
    eventDB.object.store(real);
    QVERIFY(!stillQueued);
    // While the answer is pending nothing is stored, shown or played.
    QVERIFY(eventsOf("P1").empty());
    QVERIFY(!statusText(*window).endsWith("Employee checked in successfully."));
    QVERIFY(!childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
    QVERIFY(sink.played.isEmpty());

    // What the server stored, and the employee's row it updated.
    storePastEvent("P1", VKR_EVENT_IN, 0, 5);
    Employee p1;
    employeeDB->getEmployee("P1", &p1);
    p1.IsWorking = 1;
    employeeDB->updateEmployee(&p1, 1);
    // The server's answer alone finishes the check-in, with the panel and the welcome sound.
    window->slotUpdateEmployeeStatus(VKR_EVENT_IN, "P1");
    QVERIFY(statusText(*window).endsWith("Employee checked in successfully."));
    QVERIFY(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
    QCOMPARE(sink.played, QStringList{"welcome.wav"});
}

void CheckInTest::bulletinAtAnInOpensAndCloses()
{
    storeActiveBulletin();
    auto window = startStation();
    bool dialogSeen = false;
    // Looks for the dialog while it runs; ShowBulletinTimeout (1 s) closes it.
    QTimer probe;
    // Checks every 50 ms whether the bulletin dialog is on screen while press stays inside the
    // dialog's modal loop.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == "EmployeeBulletins" && top->isVisible())
                dialogSeen = true;
    });
    probe.start(50);
    QElapsedTimer clock;
    clock.start();
    press(*window, "Anna Adler (P1)", "pw1");
    QVERIFY(dialogSeen);
    // The press returns only after the one-second timeout has closed the dialog; 900 ms leaves
    // some slack.
    QVERIFY(clock.elapsed() >= 900);
    QVERIFY(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());

    // An OUT shows none.
    dialogSeen = false;
    // The OUT shows no bulletins even though the bulletin is still active.
    press(*window, "Anna Adler (P1)", "pw1");
    QVERIFY(!dialogSeen);
}

void CheckInTest::welcomeTimeStartsWhenBulletinsClose_data()
{
    QTest::addColumn<bool>("serverAnswer");
    QTest::newRow("stand-alone press") << false;
    // The same order holds whether the IN comes from a press here or from the server's answer.
    QTest::newRow("station, the server's answer") << true;
}

// The bulletins come first and the welcome panel with its time only after
// the list is closed: an employee who reads longer than the panel's time
// still sees that the check-in worked.
void CheckInTest::welcomeTimeStartsWhenBulletinsClose()
{
    QFETCH(bool, serverAnswer);
    storeActiveBulletin();
    auto window = startStation();
    {
        std::lock_guard lock(settingsMutex());
        // Set after startStation, which saved its own values: the panel lasts 1 s and the
        // bulletins 60 s, so the driver closes the list.
        messageWelcomeTimeout = 1;
        showBulletinTimeout = 60;
    }
    auto *panel = childNamed<QFrame>(window.get(), "frameResultSuccess");
    bool panelBehindList = false;
    ModalDialogDriver driver;
    driver.answer([&](QWidget *dialog) {
        panelBehindList = panel->isVisible();
        // By now the panel would have timed out if its second had started before the list closed.
        QTest::qWait(1500); // longer than the panel's time
        panelBehindList = panelBehindList || panel->isVisible();
        ModalDialogDriver::clickButton(dialog, "OK");
    });
    if (serverAnswer)
        window->slotUpdateEmployeeStatus(VKR_EVENT_IN, "P1");
    else
        press(*window, "Anna Adler (P1)", "pw1");
    QVERIFY(driver.allAnswered());
    QVERIFY(!panelBehindList);
    QVERIFY(panel->isVisible());
    // Once the list is closed the panel shows and goes away after its time.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 10000);
}

// Selecting a row fills the password view's name box with the department's
// password users (after the selection settles), the employee's item current
// and its caption by the last event; no selection empties it; Show All
// lists every password user.
void CheckInTest::treeSelectionFillsTheNameBox()
{
    auto window = startStation();
    auto *tree = childNamed<QTreeView>(window.get(), "tvwEmployee");
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    auto *names = childNamed<QComboBox>(window.get(), "cbName");
    auto *checkIn = childNamed<QPushButton>(window.get(), "btCheckIn");
    window->slotShowPasswordCheckInWidget();

    const QModelIndex emeka = model->item(2)->child(2)->index(); // Others: N3, last event IN
    tree->selectionModel()->select(emeka, QItemSelectionModel::ClearAndSelect);
    // QTRY is needed because the name box fills only after the selection settles.
    QTRY_COMPARE(names->count(), 2); // Others' password users: N2 and N3
    QCOMPARE(names->currentText(), QStringLiteral("Emeka Eriksen (N3)"));
    // N3's last event is an IN, so the button offers Check Out.
    QCOMPARE(checkIn->text(), QStringLiteral("Check Out"));
    QVERIFY(childNamed<QPushButton>(window.get(), "btShowAll")->isEnabled());

    const QModelIndex anna = model->item(0)->child(0)->index();
    tree->selectionModel()->select(anna, QItemSelectionModel::ClearAndSelect);
    QTRY_COMPARE(names->currentText(), QStringLiteral("Anna Adler (P1)"));
    // A dept has one password user, Anna, whose last event was not an IN.
    QCOMPARE(names->count(), 1);
    QCOMPARE(checkIn->text(), QStringLiteral("Check In"));

    tree->selectionModel()->clearSelection();
    QTRY_COMPARE(names->count(), 0);

    window->slotShowAllEmployeeUsePassword();
    // N1 does not use a password and is not listed; Show All is disabled while everyone is shown.
    QCOMPARE(names->count(), 4); // P1, P2, N2, N3
    QVERIFY(!childNamed<QPushButton>(window.get(), "btShowAll")->isEnabled());
    QVERIFY(names->findText(QStringLiteral("Carlos Chen (N1)")) < 0);
}

void CheckInTest::flatTreeWithoutDepartments()
{
    // Removed before the window starts, so the tree is built without any groups.
    for (const char *name : {"A dept", "B dept"})
        departmentDB->deleteDepartment(name);
    auto window = startStation();
    auto *model = qobject_cast<QStandardItemModel *>(childNamed<QTreeView>(window.get(), "tvwEmployee")->model());
    QCOMPARE(model->rowCount(), 5);
    // The five employees are listed directly, sorted by their caption from Anna to Emeka.
    QCOMPARE(model->item(0)->text(), QStringLiteral("Anna Adler (P1)")); // sorted by text
    QCOMPARE(model->item(4)->text(), QStringLiteral("Emeka Eriksen (N3)"));
    // Without groups the refresh lists every password user by itself.
    QCOMPARE(childNamed<QComboBox>(window.get(), "cbName")->count(), 4);
}

void CheckInTest::emptyDepartmentListsNobody()
{
    // Without employees the group shows its bare name; Others has password
    // users who must not appear under it.
    Department empty;
    empty.DeptName = "C (empty)";
    departmentDB->addDepartment(&empty);
    auto window = startStation();
    auto *tree = childNamed<QTreeView>(window.get(), "tvwEmployee");
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    auto *names = childNamed<QComboBox>(window.get(), "cbName");
    window->slotShowPasswordCheckInWidget();
    const QList<QStandardItem *> groups = model->findItems(QStringLiteral("C (empty)"));
    // Matched exactly by "C (empty)": an empty group shows no count.
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->rowCount(), 0);

    const QList<QStandardItem *> others = model->findItems(QStringLiteral("Others (3)"));
    QCOMPARE(others.size(), 1);
    tree->selectionModel()->select(others.first()->index(), QItemSelectionModel::ClearAndSelect);
    QTRY_COMPARE(names->count(), 2); // Others' password users
    tree->selectionModel()->select(groups.first()->index(), QItemSelectionModel::ClearAndSelect);
    // Selecting the empty group empties the name box instead of keeping Others' users.
    QTRY_COMPARE(names->count(), 0);
}

void CheckInTest::returnKeyChecksIn()
{
    auto window = startStation();
    QApplication::setActiveWindow(window.get());
    // The window must be active for the Return key to reach the password field.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    awaitPressGap();
    window->slotShowPasswordCheckInWidget();
    childNamed<QComboBox>(window.get(), "cbName")->setEditText("Bao Baptiste (P2)");
    auto *password = childNamed<QLineEdit>(window.get(), "txtPass");
    password->setText("pw2");
    // Return in the password field checks in just as the button does.
    QTest::keyClick(password, Qt::Key_Return);
    lastPress.start();
    QCOMPARE(eventsOf("P2").size(), std::size_t(1));
    QVERIFY(childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
}

void CheckInTest::eventRuleRefusals_data()
{
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<QString>("status");
    QTest::newRow("overlap") << unsigned(VKR_EVENT_OVERLAPPED)
                             << "You cannot check in/out because you are checking in/out in other event.";
    QTest::newRow("other rule") << unsigned(VKR_EVENT_IN_AFTER_OUT) << errorText(VKR_EVENT_IN_AFTER_OUT);
}

void CheckInTest::eventRuleRefusals()
{
    QFETCH(unsigned, code);
    QFETCH(QString, status);
    auto window = startStation();
    RefusingEvents refusing(code);
    IEventDB *real = eventDB.object.exchange(&refusing);
    press(*window, "Anna Adler (P1)", "pw1");
    eventDB.object.store(real);
    QVERIFY2(statusText(*window).endsWith(status), qPrintable(statusText(*window)));
    QVERIFY(!childNamed<QFrame>(window.get(), "frameResultSuccess")->isVisible());
    // A refused event also clears the password.
    QVERIFY(childNamed<QLineEdit>(window.get(), "txtPass")->text().isEmpty());
}

// A storage failure reaches the status bar with its reason, not only its
// code's text; nothing is stored.
void CheckInTest::readOnlyDatabaseSaysWhy()
{
    auto window = startStation();
    const QString file = m_station->database().filePath();
    // Counted before the press so that the check can show nothing was added.
    const int stored = intOf("select count(*) from Events");
    // Sessions are closed so that the next open finds the file read-only.
    closeAllSessions();
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        FileModesEnforced asAnyUser;
        press(*window, "Anna Adler (P1)", "pw1");
        // Closed again inside the scope, before the file is made writable again.
        closeAllSessions();
    }
    // Owner write access is restored so that the fixture can remove the file.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY2(statusText(*window).endsWith("Failed to operate database. The database file is read-only. Nothing was "
                                          "saved: please make the file and its folder writable."),
             qPrintable(statusText(*window)));
    QCOMPARE(intOf("select count(*) from Events"), stored);
}

// The full application main is needed because the tests show windows and dialogs.
QTEST_MAIN(CheckInTest)
#include "tst_checkin.moc"
