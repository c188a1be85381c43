/*
 * Tests the exception assignment dialog in two layers. makeAssignmentRows is called directly to
 * check which EmployeeException rows a choice of period, employees, weekdays and kind produces,
 * and which result code it reports. The Apply Changes tests click the button, wait for the
 * background job to end, then read what the database holds. Each test gets a fresh TestDatabase
 * with Vacation (ID 1) and Sick (ID 2) both stored and in the id-name model handed to the dialog.
 * AssignmentThread's before-store hook lets a test write to the database between the job building
 * rows and storing them, acting as another program.
 */
#include <QTest>

#include <memory>

#include <QPushButton>

#include "assignmentfixture.h"
#include "codeof.h"
#include "core/errorhelper.h"
#include "core/metatypes.h"
#include "core/resultcode.h"
#include "messageboxrecorder.h"
#include "pagerefillfixture.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "scopedtimezone.h"
#include "testdatabase.h"
#include "ui/schedule/assignmentthread.h"
#include "ui/schedule/exceptionassignment.h"
#include "ui/schedule/exceptionlist.h"

namespace {

const QDate june2 = QDate(2025, 6, 2); // a Monday

// Builds a stored assignment row for one employee, kind and weekday. ToDate is set to 23:59:59 so
// the row covers the whole of its last day, the same shape the dialog produces (see
// rowsCarryKindEmployeeAndDepartment).
EmployeeException kindRow(int kind, const std::string &name, const std::string &employeeId, int weekday,
                          QDate first, QDate last)
{
    EmployeeException row;
    row.EmployeeID = employeeId;
    row.ExceptionID = kind;
    row.ExceptionName = name;
    row.FromDate = makeTm(first.year(), first.month(), first.day());
    row.ToDate = makeTm(last.year(), last.month(), last.day(), 23, 59, 59);
    row.DayOfWeek = weekday;
    return row;
}

} // namespace

// Each slot runs against its own database from init; data-driven slots take their rows from the
// matching _data slot.
class ExceptionAssignmentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rows_data();
    void rows();
    void rowsCarryKindEmployeeAndDepartment();
    void ticksCountWhateverMadeThem_data();
    void ticksCountWhateverMadeThem();
    void apply_data();
    void apply();
    void failedJobKeepsStoredRows();
    void jobOverAnotherProgramsWrite_data();
    void jobOverAnotherProgramsWrite();
    void noActiveEmployeeDisablesTheAssignment();
    void deletedKindLeavesTheList();
    void pageRefilledWhileTheDialogIsBuilt();

private:
    // Dialogs made here are local to one test, while cleanup deletes m_model, so the model
    // outlives every dialog built over it.
    std::unique_ptr<ExceptionAssignment> makeDialog();

    // Recreated in init and deleted in cleanup, so no test sees rows another test stored.
    TestDatabase *m_db = nullptr;
    QStandardItemModel *m_model = nullptr;
};

void ExceptionAssignmentTest::initTestCase()
{
    // Runs once before all tests, so the metatypes and standalone mode are in place before any
    // dialog is built.
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void ExceptionAssignmentTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    storeAssignmentCompany();
    // The kinds inserted here and the model rows below use the same IDs and names, so the dialog's
    // kind table matches what is stored; tests select kinds by the ID text "1" or "2".
    execSql("insert into Exceptions(ID, Name, PaidCoefficient, WorkCoefficient) values(1, 'Vacation', 1, 0), "
            "(2, 'Sick', 1, 0)");
    m_model = idNameModel(nullptr, {{1, "Vacation"}, {2, "Sick"}}, 5);
}

void ExceptionAssignmentTest::cleanup()
{
    delete m_model;
    delete m_db;
}

std::unique_ptr<ExceptionAssignment> ExceptionAssignmentTest::makeDialog()
{
    return std::make_unique<ExceptionAssignment>(nullptr, nullptr, m_model);
}

void ExceptionAssignmentTest::rows_data()
{
    // mode is a ChoiceDriver choice ("select:" with employee IDs, "dep:" with a department, or
    // "all"); days is a comma list of weekday numbers, Monday 1 to Sunday 7, or "all"; rows are
    // written as "employee wWeekday from..to".
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("kindSelected");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<QStringList>("rows");

    // June 2 to June 9 is eight days holding two Mondays; with Monday checked the dialog makes one
    // single-day row for each, not one row over the period. Checking Tuesday gives the one
    // Tuesday, June 3.
    QTest::newRow("Monday to Monday, Monday checked")
        << "select:E1" << june2 << june2.addDays(7) << "1" << true << unsigned(VKR_OK)
        << QStringList{"E1 w1 2025-06-02..2025-06-02", "E1 w1 2025-06-09..2025-06-09"};
    QTest::newRow("Monday to Monday, Tuesday checked")
        << "select:E1" << june2 << june2.addDays(7) << "2" << true << unsigned(VKR_OK)
        << QStringList{"E1 w2 2025-06-03..2025-06-03"};
    // June 2 plus 4 days is Friday June 6, so the period has no Sunday and the weekday choice is
    // refused.
    QTest::newRow("Sunday in Monday to Friday")
        << "select:E1" << june2 << june2.addDays(4) << "7" << true << unsigned(VKR_ASSIGN_WEEKDAYS_INVALID)
        << QStringList{};
    // June 2 plus 8 days is June 10, nine days; here each checked weekday gets one row over the
    // whole period per employee, ordered by employee, then weekday.
    QTest::newRow("nine days, Monday and Friday")
        << "select:E1,E2" << june2 << june2.addDays(8) << "1,5" << true << unsigned(VKR_OK)
        << QStringList{"E1 w1 2025-06-02..2025-06-10", "E1 w5 2025-06-02..2025-06-10",
                       "E2 w1 2025-06-02..2025-06-10", "E2 w5 2025-06-02..2025-06-10"};
    QTest::newRow("no kind selected") << "select:E1" << june2 << june2 << "all" << false
                                      << unsigned(VKR_ASSIGN_NO_EXCEPTION_SELECTED) << QStringList{};
    QTest::newRow("all: the late starter") << "all" << june2 << june2 << "all" << true
                                           << unsigned(VKR_ASSIGN_BEFORE_START_WORKING_DATE) << QStringList{};
    // June 16 is June 2 plus 14 days, a Monday, so with all days checked the one-day period yields
    // only weekday 1; only E3 and E4 appear for the department.
    QTest::newRow("department with an inactive member")
        << "dep:Plant" << QDate(2025, 6, 16) << QDate(2025, 6, 16) << "all" << true << unsigned(VKR_OK)
        << QStringList{"E3 w1 2025-06-16..2025-06-16", "E4 w1 2025-06-16..2025-06-16"};
    // The end is June 3, 2026, one day more than a year after June 2, 2025, which the dialog
    // refuses.
    QTest::newRow("one year and a day") << "select:E1" << june2 << june2.addYears(1).addDays(1) << "all" << true
                                        << unsigned(VKR_ASSIGN_PERIOD_TOO_LONG) << QStringList{};
}

void ExceptionAssignmentTest::rows()
{
    QFETCH(QString, mode);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, days);
    QFETCH(bool, kindSelected);
    QFETCH(unsigned, code);
    QFETCH(QStringList, rows);

    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    // The period is set before the employees and weekdays, and the kind is selected last; error
    // rows expect no rows, so made is compared with an empty list.
    driver.setPeriod(first, last);
    driver.choose(mode);
    driver.setWeekdays(days);
    if (kindSelected)
        selectRows(child<QTableView>(dialog.get(), "tblException"), {"1"});

    std::vector<EmployeeException> made;
    QCOMPARE(codeOf([&] { made = dialog->makeAssignmentRows(); }), code);
    QStringList shown;
    // Each row is turned into the same text as the data column, so a mismatch shows which
    // employee, weekday or day is off.
    for (const EmployeeException &row : made)
        shown << QString("%1 w%2 %3..%4")
                     .arg(QString::fromStdString(row.EmployeeID))
                     .arg(row.DayOfWeek)
                     .arg(dayText(row.FromDate), dayText(row.ToDate));
    QCOMPARE(shown, rows);
}

void ExceptionAssignmentTest::rowsCarryKindEmployeeAndDepartment()
{
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(june2, june2);
    driver.choose("select:E2");
    // Selecting the row with ID text "2" picks Sick; the row must take the kind's name and the
    // stored employee E2's name and department.
    selectRows(child<QTableView>(dialog.get(), "tblException"), {"2"});
    const std::vector<EmployeeException> rows = dialog->makeAssignmentRows();
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows.front().ExceptionID, 2);
    QCOMPARE(rows.front().ExceptionName, std::string("Sick"));
    QCOMPARE(rows.front().EmployeeName, std::string("Bert Cole"));
    QCOMPARE(rows.front().DepartmentName, std::string("Sales"));
    // The period ends at the last second of June 2, so the one row covers the whole day.
    QCOMPARE(tmText(rows.front().ToDate), QString("2025-06-02 23:59:59"));
}

void ExceptionAssignmentTest::ticksCountWhateverMadeThem_data()
{
    // The table, steps and outcome columns come from the shared toggled-choice fixture.
    addToggledChoiceRows();
}

// Whatever changed a box (a click on the box or the label, Space on either),
// Apply Changes stores rows for what the boxes show.
void ExceptionAssignmentTest::ticksCountWhateverMadeThem()
{
    QFETCH(QString, table);
    QFETCH(QStringList, steps);
    QFETCH(QString, outcome);

    auto dialog = makeDialog();
    // Vacation, row "1", is the kind whose box the steps toggle; if the fixture already failed a
    // check, the stored rows are not compared.
    applyToggledChoice(dialog.get(), "tblException", "1", qPrintable(table), steps);
    if (QTest::currentTestFailed())
        return;
    checkToggledChoiceOutcome(dialog.get(), qPrintable(table), outcome, "Vacation", storedExceptionRows());
}

void ExceptionAssignmentTest::apply_data()
{
    QTest::addColumn<int>("storedKind");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // When warned is true one box titled Warning Assignment is expected and no success message is
    // checked; otherwise no box may appear.
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QStringList>("stored");

    // Stored for E1: the kind on Mondays 2025-06-02..2025-06-30. New: Vacation
    // for E1 and E2 on Mondays.
    QTest::newRow("another kind overlapping: nothing for anybody")
        << 2 << QDate(2025, 6, 23) << QDate(2025, 7, 7) << true
        << QStringList{"E1 Sick w1 2025-06-02..2025-06-30"};
    // Same kind: E1's stored June row is widened to June 2..July 7 instead of a second row being
    // added, and E2, having none, gets a row over the new period only.
    QTest::newRow("same kind: one widened row")
        << 1 << QDate(2025, 6, 23) << QDate(2025, 7, 7) << false
        << QStringList{"E1 Vacation w1 2025-06-02..2025-07-07", "E2 Vacation w1 2025-06-23..2025-07-07"};
    // June 9 and 16 already lie in E1's June row, so E1 gets nothing new; the eight-day period
    // gives E2 one single-day row per Monday.
    QTest::newRow("short period holding Monday twice: no double row")
        << 1 << QDate(2025, 6, 9) << QDate(2025, 6, 16) << false
        << QStringList{"E1 Vacation w1 2025-06-02..2025-06-30", "E2 Vacation w1 2025-06-09..2025-06-09",
                       "E2 Vacation w1 2025-06-16..2025-06-16"};
}

void ExceptionAssignmentTest::apply()
{
    QFETCH(int, storedKind);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, warned);
    QFETCH(QStringList, stored);

    // Seeds E1's Monday row for June 2..30 with the kind under test, without going through the
    // dialog.
    ExceptionManager::assignException(
        {kindRow(storedKind, storedKind == 1 ? "Vacation" : "Sick", "E1", 1, june2, QDate(2025, 6, 30))});
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(first, last);
    driver.choose("select:E1,E2");
    driver.setWeekdays("1");
    selectRows(child<QTableView>(dialog.get(), "tblException"), {"1"});
    // The recorder captures message boxes, so the warning is checked without a user answering it.
    MessageBoxRecorder boxes;
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    // The job runs in the background, so the test polls until it ends before reading messages or
    // stored rows.
    QTRY_VERIFY(!dialog->isJobRunning());

    QCOMPARE(boxes.requests().size(), warned ? 1 : 0);
    if (warned)
        QCOMPARE(boxes.requests().front().title, QString("Warning Assignment"));
    else
        QCOMPARE(driver.message(), QString("Exception was assigned successfully."));
    QCOMPARE(storedExceptionRows(), stored);
}

void ExceptionAssignmentTest::failedJobKeepsStoredRows()
{
    ExceptionManager::assignException({kindRow(1, "Vacation", "E1", 1, june2, QDate(2025, 6, 30))});
    const QStringList before = storedExceptionRows();
    // This SQLite trigger aborts any insert of an E1 assignment, so the job's store for E1 fails
    // with a database error.
    execSql("create trigger refuseE1 before insert on EmployeeException when new.EmployeeID = 'E1' "
            "begin select raise(abort, 'refused'); end");

    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 23), QDate(2025, 7, 7));
    driver.choose("select:E1");
    driver.setWeekdays("1");
    selectRows(child<QTableView>(dialog.get(), "tblException"), {"1"});
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(VKR_DB_FAILED));
    QVERIFY(driver.messageIsError());
    // The June row is exactly as before, so none of the job's writes for E1 remain after the
    // failure.
    QCOMPARE(storedExceptionRows(), before);
}

void ExceptionAssignmentTest::jobOverAnotherProgramsWrite_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("stored");

    // Vacation on Mondays 23 June .. 7 July for E1 and E2; E1 has Vacation
    // on Mondays in June, which the job widens over. The other program
    // writes while the job runs.
    const QString e1June = "E1 Vacation w1 2025-06-02..2025-06-30";
    // The same cases run in UTC and in zones ahead of and behind UTC, so the expected day ranges
    // must come out the same whatever the local offset.
    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Asia/Kolkata"), QByteArray("America/Denver")}) {
        // With no outside write, E1's row widens to July 7 and E2 gets the new period.
        QTest::newRow(zone + ": nothing") << zone << ""
                                          << QStringList{"E1 Vacation w1 2025-06-02..2025-07-07",
                                                         "E2 Vacation w1 2025-06-23..2025-07-07"};
        // The hook deletes every assignment before the kind, so with the job refused nothing at
        // all is stored.
        QTest::newRow(zone + ": kind deleted") << zone << "kind deleted" << QStringList();
        // A rename alone refuses the job: only the seeded June row is left.
        QTest::newRow(zone + ": kind renamed") << zone << "kind renamed" << QStringList{e1June};
        // The other program stores Sick for E2 on June 30, a Monday inside the new period; the job
        // is refused and that row stays beside E1's June row.
        QTest::newRow(zone + ": another kind stored") << zone << "conflict"
                                                      << QStringList{e1June, "E2 Sick w1 2025-06-30..2025-06-30"};
    }
}

// Another program writes while the job runs: the job stores nothing and
// the dialog shows why.
void ExceptionAssignmentTest::jobOverAnotherProgramsWrite()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, stored);

    // The time zone applies for the rest of this test, and the seed row below is stored under it.
    ScopedTimeZone timeZone(zone.constData());
    ExceptionManager::assignException({kindRow(1, "Vacation", "E1", 1, june2, QDate(2025, 6, 30))});
    // The hook captures meanwhile by reference; it is cleared right after the job ends, before
    // meanwhile goes out of scope, so no later test runs it.
    AssignmentThread::setBeforeStoreHook([&] {
        if (meanwhile == "kind deleted") {
            execSql("delete from EmployeeException");
            execSql("delete from Exceptions where ID = 1");
        } else if (meanwhile == "kind renamed") {
            execSql("update Exceptions set Name = 'Holiday' where ID = 1");
        } else if (meanwhile == "conflict") {
            ExceptionManager::assignException({kindRow(2, "Sick", "E2", 1, QDate(2025, 6, 30), QDate(2025, 6, 30))});
        }
    });
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 23), QDate(2025, 7, 7));
    driver.choose("select:E1,E2");
    driver.setWeekdays("1");
    selectRows(child<QTableView>(dialog.get(), "tblException"), {"1"});
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    AssignmentThread::setBeforeStoreHook({});

    // An empty meanwhile is the control case with no outside write.
    if (meanwhile.isEmpty()) {
        QCOMPARE(driver.message(), QString("Exception was assigned successfully."));
    } else {
        QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
        QVERIFY(driver.messageIsError());
    }
    QCOMPARE(storedExceptionRows(), stored);
}

void ExceptionAssignmentTest::noActiveEmployeeDisablesTheAssignment()
{
    // With every employee inactive the dialog has nobody to assign to: the assignment group and
    // the select choice are disabled and the employee table is empty.
    execSql("update Employees set IsActive = 0");
    auto dialog = makeDialog();
    QVERIFY(!child<QWidget>(dialog.get(), "groupAssignment")->isEnabled());
    QVERIFY(!child<QWidget>(dialog.get(), "radSelect")->isEnabled());
    QCOMPARE(child<QTableView>(dialog.get(), "tblEmp")->model()->rowCount(), 0);
}

// The dialog lists Vacation; another program deletes it while the job
// runs: Apply is refused, the list is shown as stored (without Vacation),
// and Apply of another kind works at once.
void ExceptionAssignmentTest::deletedKindLeavesTheList()
{
    // The hook deletes Vacation from Exceptions only, while the dialog's list still holds it.
    AssignmentThread::setBeforeStoreHook([] { execSql("delete from Exceptions where ID = 1"); });
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 23), QDate(2025, 7, 7));
    driver.choose("select:E1");
    driver.setWeekdays("1");
    auto *table = child<QTableView>(dialog.get(), "tblException");
    selectRows(table, {"1"});
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    AssignmentThread::setBeforeStoreHook({});

    QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    // The dialog now lists only Sick, yet m_model keeps both rows, so the reload does not go into
    // the model the dialog was given.
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->index(0, 1).data().toString(), QString("Sick"));
    QCOMPARE(m_model->rowCount(), 2);

    // A click on Sick chooses it.
    dialog->show();
    // A real mouse click needs an exposed window; scrollTo makes sure the cell's rectangle lies in
    // the viewport before its center is clicked.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QModelIndex sick = table->model()->index(0, 1);
    table->scrollTo(sick);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(sick).center());
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    QCOMPARE(driver.message(), QString("Exception was assigned successfully."));
    // Only E1 is read: the Sick row covers the same Mondays as the refused Vacation attempt.
    QCOMPARE(storedExceptionRows({"E1"}), QStringList{"E1 Sick w1 2025-06-23..2025-07-07"});
}

// As with the shifts page: a refill of the exceptions page queued while the
// dialog's employee table is built leaves the dialog listing the kinds as
// stored, and it assigns one the first time.
void ExceptionAssignmentTest::pageRefilledWhileTheDialogIsBuilt()
{
    storeEmployeesUpTo(30);
    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    // The lambda refills the page's list; the button and table names tell the fixture where to
    // open the dialog and which table to select the kind "2" in.
    const AssignedFromPage seen = assignWithPageRefilledMeanwhile(
        &page, [&page] { page.updateExceptionList(); }, "btAssignmenException", "tblException", QDate(2025, 6, 23),
        QDate(2025, 7, 7), "2");
    QVERIFY(seen.answered);
    // Both stored kinds are listed, no more, and the first Apply succeeds, storing Sick for E1
    // over the new period.
    QCOMPARE(seen.listed, QStringList({"Sick", "Vacation"}));
    QCOMPARE(seen.message, QString("Exception was assigned successfully."));
    QCOMPARE(storedExceptionRows({"E1"}), QStringList{"E1 Sick w1 2025-06-23..2025-07-07"});
}

QTEST_MAIN(ExceptionAssignmentTest)
#include "tst_exceptionassignment.moc"
