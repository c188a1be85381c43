/*
 * Tests the shift-assignment dialog: the checks it makes before assigning, the rows it builds, its
 * weekday boxes and filters, and how Apply Changes and Apply Default Shifts store, merge or refuse
 * rows, including shifts that meet after midnight under several time zones and writes made by
 * another program while the background job runs. init builds a fresh TestDatabase with the
 * assignment company and the shifts Day, Night and Early, plus the shift list model the dialog
 * reads; cleanup deletes both. MessageBoxRecorder records the warning boxes, while ChoiceScript or
 * a direct choice function answers the default-shift question; several tests use both.
 * AssignmentThread::setBeforeStoreHook runs test code on the job just before it stores, to hold it
 * there or to write meanwhile; the tests that set it clear it once the job has ended.
 */
#include <QTest>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>

#include "assignmentfixture.h"
#include "codeof.h"
#include "core/errorhelper.h"
#include "core/metatypes.h"
#include "core/resultcode.h"
#include "messageboxrecorder.h"
#include "modaldialogdriver.h"
#include "pagerefillfixture.h"
#include "scopedtimezone.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "testdatabase.h"
#include "ui/schedule/assignmentthread.h"
#include "ui/schedule/shiftassignment.h"
#include "ui/schedule/shiftlist.h"

namespace {

const QDate june2 = QDate(2025, 6, 2); // a Monday

// Answers the default-shift question with a fixed button and counts it.
class ChoiceScript
{
public:
    // Installs a choice function for the whole life of the object: every question is recorded and
    // answered with the same button.
    explicit ChoiceScript(QMessageBox::StandardButton answer)
    {
        // The lambda captures this, so the object must stay alive as long as the function is
        // installed.
        setMessageBoxChoiceFunction([this, answer](const MessageBoxRequest &request) {
            requests << request;
            return answer;
        });
    }
    // Resets the choice function to an empty one, so a later test's question is not answered by
    // this one's button.
    ~ChoiceScript() { setMessageBoxChoiceFunction({}); }
    QList<MessageBoxRequest> requests;
};

// Clicks the name cell (column 1) of the first table row whose name holds
// text, as a user picks a row or toggles its check box.
void clickRowNamed(QTableView *table, const QString &text)
{
    // Looks through the rows in model order and clicks the first match only.
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex name = table->model()->index(row, 1);
        if (!name.data().toString().contains(text))
            continue;
        // Scrolls the row into view first, because visualRect of a row scrolled out of sight gives
        // a point outside the viewport.
        table->scrollTo(name);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(name).center());
        return;
    }
    // A missing row aborts the whole test run rather than failing one test.
    qFatal("no row %s", qPrintable(text));
}

// A click on a check box or radio button's indicator.
void clickBox(QAbstractButton *box)
{
    // x = 4 falls on the indicator at the box's left edge, vertically centred.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
}

// A click into the date edit, all of it selected, and the date typed over
// it as "M/d/yyyy".
void typeDate(QDateTimeEdit *edit, QDate date)
{
    // Clicks just inside the edit's left edge to give it focus.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, edit->height() / 2));
    // Ctrl+A selects every section of the date, so the typed text replaces all of it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typed without leading zeros, so 2 June 2025 is typed as 6/2/2025.
    QTest::keyClicks(edit, date.toString("M/d/yyyy"));
    // Tab commits the typed date and moves focus away, as a user leaving the field does.
    QTest::keyClick(edit, Qt::Key_Tab);
}

// The dialog over listed, shown, with the period typed as a user does and
// the employees (by ID) checked in "Selection" by clicks.
std::unique_ptr<ShiftAssignment> openChoosing(QStandardItemModel *listed, QDate first, QDate last,
                                              const QStringList &employees)
{
    // The dialog gets no parent and the first argument is null; listed is the shift list it shows.
    auto dialog = std::make_unique<ShiftAssignment>(nullptr, nullptr, listed);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qFatal("dialog not shown");
    // The end date is typed before the start date; checkChosen afterwards confirms both ended up
    // as typed.
    typeDate(child<QDateTimeEdit>(dialog.get(), "detEnd"), last);
    typeDate(child<QDateTimeEdit>(dialog.get(), "detStart"), first);
    clickBox(child<QRadioButton>(dialog.get(), "radSelect"));
    // The parentheses keep "(E1)" from matching an employee such as "(E12)".
    for (const QString &employee : employees)
        clickRowNamed(child<QTableView>(dialog.get(), "tblEmp"), "(" + employee + ")");
    return dialog;
}

// The period and employees openChoosing chose.
void checkChosen(ShiftAssignment &dialog, QDate first, QDate last, std::size_t employees)
{
    QCOMPARE(child<QDateTimeEdit>(&dialog, "detStart")->date(), first);
    QCOMPARE(child<QDateTimeEdit>(&dialog, "detEnd")->date(), last);
    // Counts the employees the dialog will assign, as it reports them.
    QCOMPARE(dialog.selectedEmployees().size(), employees);
}

// How an Apply Default Shifts ended: refused with the warning box, no
// message and the shift table as it was; or applied, told in the message
// line.
void checkDefaultShiftsOutcome(QDialog *dialog, const MessageBoxRecorder &boxes, bool refused,
                               const QString &tableBefore)
{
    // Applied means no box was raised at all and the success text is in the message line.
    if (!refused) {
        QVERIFY(boxes.requests().isEmpty());
        QCOMPARE(ChoiceDriver{dialog}.message(), QString("Default shift(s) was assigned successfully."));
        return;
    }
    // Refused means exactly one warning box, titled and worded as below, no message line, and the
    // stored table unchanged text for text; a failed comparison returns from this helper only, so
    // callers check QTest::currentTestFailed before going on.
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Warning Assignment"));
    QCOMPARE(boxes.requests().front().icon, QMessageBox::Warning);
    QVERIFY(boxes.requests().front().text.startsWith("Cannot assign default shifts"));
    QVERIFY(ChoiceDriver{dialog}.message().isEmpty());
    // tableBefore is the whole shift table as text, so any insert, delete or update made by the
    // refused job shows here.
    QCOMPARE(shiftTableAsStored(), tableBefore);
}

} // namespace

class ShiftAssignmentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checks_data();
    void checks();
    void rowsCarryShiftEmployeeAndDepartment();
    void weekdayBoxesDriveApply();
    void filterHidesRowsButKeepsChecks();
    void ticksCountWhateverMadeThem_data();
    void ticksCountWhateverMadeThem();
    void calendarPageMovesTheDate();
    void applyMergesSameShift_data();
    void applyMergesSameShift();
    void conflictsStoreNothing_data();
    void conflictsStoreNothing();
    void shiftsMeetingAfterMidnight_data();
    void shiftsMeetingAfterMidnight();
    void failedJobKeepsStoredRows();
    void defaultShifts_data();
    void defaultShifts();
    void defaultShiftsClearRefusedWhenRowGoneMeanwhile_data();
    void defaultShiftsClearRefusedWhenRowGoneMeanwhile();
    void defaultShiftOverlappingAnotherShiftWarns();
    void defaultShiftsAmongThemselves_data();
    void defaultShiftsAmongThemselves();
    void nightShiftIntoNextDayInsidePeriod_data();
    void nightShiftIntoNextDayInsidePeriod();
    void defaultNightShiftAcrossPeriodEnds_data();
    void defaultNightShiftAcrossPeriodEnds();
    void defaultShiftsRefusedWhenConflictStoredMeanwhile();
    void closeIsRefusedWhileJobRuns();
    void jobOverAnotherProgramsWrite_data();
    void jobOverAnotherProgramsWrite();
    void shiftPageOpensTheDialog();
    void deletedShiftLeavesTheList_data();
    void deletedShiftLeavesTheList();
    void pageRefilledWhileTheDialogIsBuilt();

private:
    // The dialog over m_model, built but not shown.
    std::unique_ptr<ShiftAssignment> makeDialog();

    // Owned by the test: created in init, deleted in cleanup, so each test starts from a fresh
    // database.
    TestDatabase *m_db = nullptr;
    // The three shifts stored in init, with their database IDs, used to select rows by ID.
    Shift m_day, m_night, m_early;
    // The shift list handed to each dialog; deleted in cleanup before the database.
    QStandardItemModel *m_model = nullptr;
};

void ShiftAssignmentTest::initTestCase()
{
    // Done once for the run, before any dialog or job is created.
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void ShiftAssignmentTest::init()
{
    // A fresh database for every test function; failures of one cannot leave rows for the next.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    storeAssignmentCompany();
    m_day = storeShift(makeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
    // Night runs 22:00 to 07:00 the next day; it overlaps Early (06:00-14:00) from 06:00 to 07:00
    // the next morning, while Day starts at 08:00, after Night ends.
    m_night = storeShift(makeShift("Night", QTime(22, 0), QTime(7, 0), QTime(21, 0), QTime(8, 0)));
    m_early = storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    // The model lists exactly the three stored shifts by ID and name.
    m_model = idNameModel(nullptr, {{m_day.ID, "Day"}, {m_night.ID, "Night"}, {m_early.ID, "Early"}}, 8);
}

void ShiftAssignmentTest::cleanup()
{
    delete m_model;
    delete m_db;
}

std::unique_ptr<ShiftAssignment> ShiftAssignmentTest::makeDialog()
{
    // Not shown: most tests drive the dialog through ChoiceDriver and click its buttons directly.
    return std::make_unique<ShiftAssignment>(nullptr, nullptr, m_model);
}

void ShiftAssignmentTest::checks_data()
{
    // mode is a ChoiceDriver choice such as "all", "select:E1,E2" or "dep:Sales"; days is "all" or
    // a string of weekday numbers, with 1 for Monday.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("shiftSelected");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<int>("rows");

    const QDate late = QDate(2025, 6, 16);
    // Over the week from Monday 2 June, one employee who starts working later refuses the whole
    // assignment, and no row is built for anyone.
    QTest::newRow("all: one late starter stops everybody")
        << "all" << june2 << june2.addDays(6) << "all" << true << unsigned(VKR_ASSIGN_BEFORE_START_WORKING_DATE) << 0;
    // From 16 June the late starter is active; 16..24 June is nine days, so each of the 3 active
    // employees gets one row per weekday, 3 × 7 = 21.
    QTest::newRow("all: active employees only, after the late start")
        << "all" << late << late.addDays(8) << "all" << true << unsigned(VKR_OK) << 3 * 7;
    QTest::newRow("selection of nobody") << "select:" << june2 << june2 << "all" << true
                                         << unsigned(VKR_ASSIGN_NO_EMPLOYEE_SELECTED) << 0;
    QTest::newRow("department: none checked") << "dep:" << june2 << june2 << "all" << true
                                              << unsigned(VKR_ASSIGN_NO_DEPARTMENT_SELECTED) << 0;
    QTest::newRow("department: only an empty one") << "dep:Empty" << june2 << june2 << "all" << true
                                                   << unsigned(VKR_ASSIGN_DEPARTMENT_EMPTY) << 0;
    // One day in Plant gives one row each for its 2 members, the inactive member included.
    QTest::newRow("department: inactive members count")
        << "dep:Plant" << late << late << "all" << true << unsigned(VKR_OK) << 2;
    QTest::newRow("from after to") << "select:E1" << june2 << june2.addDays(-1) << "all" << true
                                   << unsigned(VKR_ASSIGN_FROM_NOT_BEFORE_TO) << 0;
    // 2 June 2025 to 2 June 2026 is still allowed, and Mondays only give a single row.
    QTest::newRow("exactly one year") << "select:E1" << june2 << june2.addYears(1) << "1" << true
                                      << unsigned(VKR_OK) << 1;
    // One day more than a year is refused with no rows.
    QTest::newRow("one year and a day") << "select:E1" << june2 << june2.addYears(1).addDays(1) << "1" << true
                                        << unsigned(VKR_ASSIGN_PERIOD_TOO_LONG) << 0;
    QTest::newRow("no shift selected") << "select:E1" << june2 << june2 << "all" << false
                                       << unsigned(VKR_ASSIGN_NO_SHIFT_SELECTED) << 0;
    QTest::newRow("one day, its weekday checked") << "select:E1,E2" << june2 << june2 << "1" << true
                                                  << unsigned(VKR_OK) << 2;
    // Only weekday 2 is checked but the single day is a Monday, so no day matches and the check
    // fails.
    QTest::newRow("one day, its weekday unchecked") << "select:E1" << june2 << june2 << "2" << true
                                                    << unsigned(VKR_ASSIGN_WEEKDAYS_INVALID) << 0;
    // 2..9 June holds Monday twice and gives one row per Monday: 2 rows.
    QTest::newRow("eight days: one row per matching day") << "select:E1" << june2 << june2.addDays(7) << "1"
                                                          << true << unsigned(VKR_OK) << 2;
    // 2..10 June, nine days, gives one row per weekday, 7, not one per day, 9.
    QTest::newRow("nine days: one row per weekday") << "select:E1" << june2 << june2.addDays(8) << "all" << true
                                                    << unsigned(VKR_OK) << 7;
}

void ShiftAssignmentTest::checks()
{
    QFETCH(QString, mode);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, days);
    QFETCH(bool, shiftSelected);
    QFETCH(unsigned, code);
    QFETCH(int, rows);

    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(first, last);
    driver.choose(mode);
    driver.setWeekdays(days);
    if (shiftSelected)
        selectRows(child<QTableView>(dialog.get(), "tblShift"), {QString::number(m_day.ID)});

    std::vector<EmployeeShift> made;
    // makeAssignmentRows either fills made or fails; codeOf turns the outcome into a result code,
    // compared against VKR_OK for the rows that succeed.
    QCOMPARE(codeOf([&] { made = dialog->makeAssignmentRows(); }), code);
    QCOMPARE(int(made.size()), rows);

    // The same failures reach the message line through Apply, in red.
    MessageBoxRecorder boxes;
    // Apply goes through the same checks and, on a failure, shows the matching error text in the
    // message line.
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    if (code != VKR_OK) {
        QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(code));
        QVERIFY(driver.messageIsError());
    }
    // Wait for the background job, if one started, before reading the database.
    QTRY_VERIFY(!dialog->isJobRunning());
    // The stored rows match the built rows: none after a failure, rows after success.
    QCOMPARE(int(storedShiftRows().size()), rows);
}

void ShiftAssignmentTest::rowsCarryShiftEmployeeAndDepartment()
{
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(june2, june2);
    driver.choose("select:E1");
    selectRows(child<QTableView>(dialog.get(), "tblShift"), {QString::number(m_night.ID)});

    // One day, one employee, one shift: exactly one row.
    const std::vector<EmployeeShift> rows = dialog->makeAssignmentRows();
    QCOMPARE(rows.size(), std::size_t(1));
    const EmployeeShift &row = rows.front();
    QCOMPARE(row.ShiftID, m_night.ID);
    QCOMPARE(row.ShiftName, std::string("Night"));
    QCOMPARE(tmTimeOfDay(row.StartShift), QTime(22, 0));
    QCOMPARE(tmTimeOfDay(row.EndShift), QTime(7, 0));
    QCOMPARE(row.EmployeeID, std::string("E1"));
    QCOMPARE(row.EmployeeName, std::string("Anna Berg"));
    QCOMPARE(row.DepartmentName, std::string("Sales"));
    QCOMPARE(row.Enabled, 1);
    QCOMPARE(row.IsDefault, 0);
    // The row covers the whole day, from 00:00:00 to 23:59:59, although Night's end time belongs
    // to the next morning.
    QCOMPARE(tmText(row.FromDate), QString("2025-06-02 00:00:00"));
    QCOMPARE(tmText(row.ToDate), QString("2025-06-02 23:59:59"));
}

void ShiftAssignmentTest::weekdayBoxesDriveApply()
{
    auto dialog = makeDialog();
    auto *all = child<QCheckBox>(dialog.get(), "chkAll");
    auto *monday = child<QCheckBox>(dialog.get(), "chkMon");
    auto *friday = child<QCheckBox>(dialog.get(), "chkFri");
    auto *apply = child<QPushButton>(dialog.get(), "btApplyChanges");
    // All is checked when the dialog opens, and Apply is off until the user changes something.
    QVERIFY(all->isChecked());
    QVERIFY(!apply->isEnabled()); // nothing changed yet

    // Checking a single weekday clears All, turns Apply on and makes it the default button.
    monday->setChecked(true);
    QVERIFY(!all->isChecked());
    QVERIFY(apply->isEnabled() && apply->isDefault());
    friday->setChecked(true);
    // Checking All again clears every single weekday box.
    all->setChecked(true);
    QVERIFY(!monday->isChecked() && !friday->isChecked());
    QVERIFY(apply->isEnabled());
    // With All unchecked and no single day checked, no weekday is chosen, so Apply is off and no
    // longer the default button.
    all->setChecked(false);
    QVERIFY(!apply->isEnabled() && !apply->isDefault());

    // Apply Default Shifts is on for "All" and after every choice change.
    auto *applyDefault = child<QPushButton>(dialog.get(), "btApplyDefault");
    QVERIFY(applyDefault->isEnabled());
    // Turned off by hand here so that the choice change below can show it turning on again.
    applyDefault->setEnabled(false);
    ChoiceDriver{dialog.get()}.choose("select:E2");
    QVERIFY(applyDefault->isEnabled());
}

void ShiftAssignmentTest::filterHidesRowsButKeepsChecks()
{
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(june2, june2);
    driver.choose("select:E1,E2");
    auto *table = child<QTableView>(dialog.get(), "tblEmp");
    // The employee table lists only active employees: three.
    QCOMPARE(table->model()->rowCount(), 3); // active employees only

    auto *filter = child<QLineEdit>(dialog.get(), "txtFilterEmployee");
    // "ANNA" matches row 0, Anna Berg, so the filter ignores case.
    filter->setText("ANNA");
    QCOMPARE(table->isRowHidden(0), false);
    QCOMPARE(table->isRowHidden(1), true);
    filter->setText("nobody here");
    for (int row = 0; row < 3; ++row)
        QVERIFY(table->isRowHidden(row));
    // Hidden rows keep their checks: both chosen employees still count.
    QCOMPARE(dialog->selectedEmployees().size(), std::size_t(2));
    selectRows(child<QTableView>(dialog.get(), "tblShift"), {QString::number(m_day.ID)});
    // And they still get rows: two employees on one day with Day give two rows.
    QCOMPARE(dialog->makeAssignmentRows().size(), std::size_t(2));
    filter->clear();
    QVERIFY(!table->isRowHidden(2));

    auto *departments = child<QTableView>(dialog.get(), "tblDepartment");
    // "an" is found in Plant only, not in Empty or Sales, so only row 1 stays visible.
    child<QLineEdit>(dialog.get(), "txtFilterDepartment")->setText("an");
    // Departments come sorted by name: Empty, Plant, Sales.
    QCOMPARE(departments->isRowHidden(0), true);
    QCOMPARE(departments->isRowHidden(1), false);
    QCOMPARE(departments->isRowHidden(2), true);
}

void ShiftAssignmentTest::ticksCountWhateverMadeThem_data()
{
    addToggledChoiceRows();
}

// Whatever changed a box (a click on the box or the label, Space on either),
// Apply Changes stores rows for what the boxes show.
void ShiftAssignmentTest::ticksCountWhateverMadeThem()
{
    QFETCH(QString, table);
    QFETCH(QStringList, steps);
    QFETCH(QString, outcome);

    auto dialog = makeDialog();
    applyToggledChoice(dialog.get(), "tblShift", QString::number(m_day.ID), qPrintable(table), steps);
    // applyToggledChoice may already have failed a check; stop here instead of checking an outcome
    // that was never reached.
    if (QTest::currentTestFailed())
        return;
    checkToggledChoiceOutcome(dialog.get(), qPrintable(table), outcome, "Day", storedShiftRows());
}

void ShiftAssignmentTest::calendarPageMovesTheDate()
{
    auto dialog = makeDialog();
    auto *start = child<QDateTimeEdit>(dialog.get(), "detStart");
    // Day 31 is the case that matters: not every month has one.
    start->setDate(QDate(2025, 1, 31));
    // Moving the calendar to March keeps day 31, so the date becomes 31 March.
    start->calendarWidget()->setCurrentPage(2025, 3);
    QCOMPARE(start->date(), QDate(2025, 3, 31));
    // The test expects the date to stay on 31 March when the calendar shows February.
    start->calendarWidget()->setCurrentPage(2025, 2); // no 31 February
    QCOMPARE(start->date(), QDate(2025, 3, 31));
}

void ShiftAssignmentTest::applyMergesSameShift_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("stored");

    // Stored: Day on Mondays 2025-06-02..2025-06-30.
    QTest::newRow("long period over the stored row")
        << QDate(2025, 6, 23) << QDate(2025, 7, 21) << "1"
        << QStringList{"E1 Day w1 2025-06-02..2025-07-21"};
    // Each stored row is written as employee, shift, "w" plus weekday, first..last date, and
    // "default" for default weekly rows. 9..16 June lies inside the stored 2..30 June Mondays, so
    // the stored row stays as it is.
    QTest::newRow("short period holding Monday twice")
        << QDate(2025, 6, 9) << QDate(2025, 6, 16) << "1"
        << QStringList{"E1 Day w1 2025-06-02..2025-06-30"};
    // The same shift on Tuesday is not merged with the Monday row: it becomes a row of its own for
    // 3 June.
    QTest::newRow("other weekday is a row of its own")
        << QDate(2025, 6, 3) << QDate(2025, 6, 3) << "2"
        << QStringList{"E1 Day w1 2025-06-02..2025-06-30", "E1 Day w2 2025-06-03..2025-06-03"};
}

void ShiftAssignmentTest::applyMergesSameShift()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, days);
    QFETCH(QStringList, stored);

    // E1's Day on Mondays through June is stored directly, before the dialog opens.
    ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, QDate(2025, 6, 30))});
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(first, last);
    driver.choose("select:E1");
    driver.setWeekdays(days);
    selectRows(child<QTableView>(dialog.get(), "tblShift"), {QString::number(m_day.ID)});
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    QCOMPARE(driver.message(), QString("Shift was assigned successfully."));
    QVERIFY(!driver.messageIsError());
    // The dialog is enabled again once the job ends.
    QVERIFY(dialog->isEnabled());
    // The 23 June..21 July case is merged into one row from 2 June to 21 July.
    QCOMPARE(storedShiftRows(), stored);
}

void ShiftAssignmentTest::conflictsStoreNothing_data()
{
    QTest::addColumn<QString>("storedShift");
    QTest::addColumn<int>("storedWeekday");
    QTest::addColumn<QString>("newShift");
    QTest::addColumn<bool>("conflict");

    // Period: Tuesday 2025-06-03 .. Friday 2025-06-06, every day, E1 and E2;
    // the stored row is E1's, over June.
    QTest::newRow("overlapping other shift, same weekday") << "Early" << 3 << "Day" << true;
    // Night stored on Mondays runs from 22:00 Monday 2 June to 07:00 on Tuesday 3 June, where the
    // new Early starts at 06:00: one hour of overlap.
    QTest::newRow("night shift of the day before runs into the start") << "Night" << 1 << "Early" << true;
    QTest::newRow("night shift of the day before ends in time") << "Night" << 1 << "Day" << false;
    // A new Night on Friday 6 June runs to 07:00 Saturday, where the stored Early on weekday 6
    // starts at 06:00.
    QTest::newRow("new night shift runs into the day after") << "Early" << 6 << "Night" << true;
    // The stored Day starts at 08:00 on Saturday, after the new Night has ended at 07:00.
    QTest::newRow("day after starts after the night ends") << "Day" << 6 << "Night" << false;
}

void ShiftAssignmentTest::conflictsStoreNothing()
{
    QFETCH(QString, storedShift);
    QFETCH(int, storedWeekday);
    QFETCH(QString, newShift);
    QFETCH(bool, conflict);

    // Maps a data row's shift name to the shift stored in init; any name but Day or Night gives
    // Early.
    const auto shiftNamed = [this](const QString &name) {
        return name == "Day" ? m_day : name == "Night" ? m_night : m_early;
    };
    ShiftManager::assignShifts(
        {shiftRowOf(shiftNamed(storedShift), "E1", storedWeekday, QDate(2025, 6, 1), QDate(2025, 6, 30))});
    // A snapshot of the stored rows, compared unchanged after a refusal.
    const QStringList before = storedShiftRows();

    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 3), QDate(2025, 6, 6));
    driver.choose("select:E1,E2");
    driver.setWeekdays("all");
    selectRows(child<QTableView>(dialog.get(), "tblShift"), {QString::number(shiftNamed(newShift).ID)});
    MessageBoxRecorder boxes;
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    QTRY_VERIFY(!dialog->isJobRunning());

    if (conflict) {
        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests().front().title, QString("Warning Assignment"));
        QCOMPARE(boxes.requests().front().icon, QMessageBox::Warning);
        QCOMPARE(storedShiftRows(), before); // nothing for E2 either
    } else {
        QVERIFY(boxes.requests().isEmpty());
        // Four days, 3..6 June, for two employees, one row per day: 8 new rows.
        QCOMPARE(storedShiftRows().size(), before.size() + 8);
    }
}

void ShiftAssignmentTest::shiftsMeetingAfterMidnight_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("storedHours");
    QTest::addColumn<QDate>("storedDay");
    QTest::addColumn<QString>("newHours");
    QTest::addColumn<int>("newWeekday");
    QTest::addColumn<bool>("conflict");

    // E1 has the stored shift on one day; Apply Changes assigns the new
    // shift on one weekday of Monday 2 .. Sunday 8 June 2025.
    const QDate sunday1(2025, 6, 1), monday2(2025, 6, 2);
    // Every case is run under three zones; shift hours are local times, and the row names carry
    // the zone.
    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Asia/Tokyo"), QByteArray("America/Denver")}) {
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow((zone + ": " + name).constData()) << zone;
        };
        // Both start at 16:00 on Monday 2 June; the stored one runs to 02:00 the next morning, and
        // the new one to 00:00, so they share 16:00 to 00:00.
        row("same start, the new one ending at 00:00") << "16:00-02:00" << monday2 << "16:00-00:00" << 1 << true;
        row("same start, the stored one ending at 00:00") << "16:00-00:00" << monday2 << "16:00-02:00" << 1 << true;
        row("same start, ending at 00:45 and 00:30") << "22:00-00:45" << monday2 << "22:00-00:30" << 1 << true;
        row("same start, ending at 00:30 and 00:45") << "22:00-00:30" << monday2 << "22:00-00:45" << 1 << true;
        row("same start, ending at 00:30 and 00:00") << "16:00-00:30" << monday2 << "16:00-00:00" << 1 << true;
        row("same start, ending at 00:00 and 00:30") << "16:00-00:00" << monday2 << "16:00-00:30" << 1 << true;
        row("starting at 00:30 inside the stored night, same end")
            << "22:00-02:00" << monday2 << "00:30-02:00" << 1 << true;
        row("the stored starting at 00:30 inside the new night, same end")
            << "00:30-02:00" << monday2 << "22:00-02:00" << 1 << true;
        // The stored night and the new early-morning window fall on the same day, so the test
        // expects a conflict.
        row("00:00-00:45 on the day of a stored night") << "22:00-06:00" << monday2 << "00:00-00:45" << 1 << true;
        // The stored Monday night lasts until 06:00 on Tuesday, which covers the new 00:00-00:30
        // on Tuesday.
        row("night of the day before into 00:00-00:30") << "22:00-06:00" << monday2 << "00:00-00:30" << 2 << true;
        row("night of the day before the period into 00:30-05:00")
            << "22:00-06:00" << sunday1 << "00:30-05:00" << 1 << true;
        row("new night into 00:30-05:00 the next day") << "00:30-05:00" << QDate(2025, 6, 3) << "22:00-06:00" << 1
                                                        << true;
        row("control: equal windows") << "16:00-00:00" << monday2 << "16:00-00:00" << 1 << true;
        // 16:00-00:00 and 00:00-08:00 only touch at midnight, so both are stored.
        row("control: touching at 00:00 on one day") << "16:00-00:00" << monday2 << "00:00-08:00" << 1 << false;
        row("control: touching at 00:00, the new one the next day")
            << "16:00-00:00" << monday2 << "00:00-08:00" << 2 << false;
        row("control: the stored night touching at 00:30 the next day")
            << "22:00-00:30" << monday2 << "00:30-05:00" << 2 << false;
        row("control: disjoint windows after midnight") << "16:00-00:00" << monday2 << "00:10-00:50" << 1 << false;
    }
}

// Two shifts that share any time of day overlap, the hour after midnight
// included; windows that only touch do not. Apply Changes refuses an
// overlap with the warning box and stores nothing, and stores the new day
// beside a shift it only touches.
void ShiftAssignmentTest::shiftsMeetingAfterMidnight()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, storedHours);
    QFETCH(QDate, storedDay);
    QFETCH(QString, newHours);
    QFETCH(int, newWeekday);
    QFETCH(bool, conflict);

    // The shifts as defined under the zone: their hours are local times.
    ScopedTimeZone timeZone(zone.constData());
    // Stored after the zone is set, so their hours are read as local times of that zone.
    const Shift stored = storeShiftOfHours("Stored", storedHours);
    const Shift added = storeShiftOfHours("New", newHours);
    const std::unique_ptr<QStandardItemModel> listed(
        idNameModel(nullptr, {{stored.ID, "Stored"}, {added.ID, "New"}}, 8));
    // A single-day row on the stored day's own weekday, with 1 for Monday.
    ShiftManager::assignShifts({shiftRowOf(stored, "E1", storedDay.dayOfWeek(), storedDay, storedDay)});
    // Only E1's rows, the ones this test writes.
    const QStringList before = storedShiftRows({"E1"});
    const QString tableBefore = shiftTableAsStored();

    auto dialog = openChoosing(listed.get(), june2, QDate(2025, 6, 8), {"E1"});
    checkChosen(*dialog, june2, QDate(2025, 6, 8), 1);
    const ChoiceDriver driver{dialog.get()};
    clickRowNamed(child<QTableView>(dialog.get(), "tblShift"), "New");
    // Maps the weekday number to its box; for example, 2 picks chkTue.
    const char *boxes[] = {"chkMon", "chkTue", "chkWed", "chkThu", "chkFri", "chkSat", "chkSun"};
    auto *weekday = child<QCheckBox>(dialog.get(), boxes[newWeekday - 1]);
    // A click on a single day also clears All, so only that weekday is assigned.
    clickBox(weekday);
    QVERIFY(weekday->isChecked());
    MessageBoxRecorder recorded;
    QTest::mouseClick(child<QPushButton>(dialog.get(), "btApplyChanges"), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isJobRunning());

    if (conflict) {
        QCOMPARE(recorded.requests().size(), 1);
        QCOMPARE(recorded.requests().front().title, QString("Warning Assignment"));
        QVERIFY(recorded.requests().front().text.startsWith("Cannot assign this shift"));
        QVERIFY(driver.message().isEmpty());
        QCOMPARE(shiftTableAsStored(), tableBefore);
        return;
    }
    QVERIFY(recorded.requests().isEmpty());
    QCOMPARE(driver.message(), QString("Shift was assigned successfully."));
    // The date of that weekday in the week from Monday 2 June; for example, weekday 3 gives
    // 2025-06-04.
    const QString newDay = june2.addDays(newWeekday - 1).toString(Qt::ISODate);
    QStringList expected = before;
    expected << QString("E1 New w%1 %2..%2").arg(newWeekday).arg(newDay);
    // Sorted, the order in which storedShiftRows gives the rows.
    expected.sort();
    QCOMPARE(storedShiftRows({"E1"}), expected);
}

void ShiftAssignmentTest::failedJobKeepsStoredRows()
{
    ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, QDate(2025, 6, 30))});
    const QStringList before = storedShiftRows();
    // An SQLite trigger that aborts any insert for E1, so the job fails when it stores.
    execSql("create trigger refuseE1 before insert on EmployeeShift when new.EmployeeID = 'E1' "
            "begin select raise(abort, 'refused'); end");

    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    // 23 June..21 July on Mondays overlaps the stored June row, so the job must replace that row
    // with a wider one; the aborted insert must leave the old row in place.
    driver.setPeriod(QDate(2025, 6, 23), QDate(2025, 7, 21));
    driver.choose("select:E1");
    driver.setWeekdays("1");
    selectRows(child<QTableView>(dialog.get(), "tblShift"), {QString::number(m_day.ID)});
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    // The failed store is shown as the database error.
    QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(VKR_DB_FAILED));
    QVERIFY(driver.messageIsError());
    QVERIFY(dialog->isEnabled());
    QCOMPARE(storedShiftRows(), before); // the row to be merged is still there
}

void ShiftAssignmentTest::defaultShifts_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<bool>("datedRow");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("stored");

    // E1: default Day on Mondays; dated Night on Wednesdays of June and, with
    // datedRow, Day on Mondays 2025-06-02..06-09 (merged by the new row).
    // Period 2025-06-09 .. 2025-06-15.
    const QString newRow = "E1 Day w1 2025-06-02..2025-06-15 default";
    // E1's dated Night on Wednesdays of June; the period 9..15 June cuts through it.
    const QString night = "E1 Night w3 2025-06-01..2025-06-30";
    for (const QByteArray zone : {QByteArray("UTC"), QByteArray("Europe/Berlin")}) {
        QTest::newRow(zone + ": no dated rows, no question")
            << zone << false << int(QMessageBox::Yes) << false
            << QStringList{"E1 Day w1 2025-06-09..2025-06-15 default"};
        // With Cancel nothing is stored: only the dated rows remain, and the default row is not
        // listed because it is not dated.
        QTest::newRow(zone + ": Cancel stores nothing")
            << zone << true << int(QMessageBox::Cancel) << true
            << QStringList{"E1 Day w1 2025-06-02..2025-06-09", night};
        QTest::newRow(zone + ": Yes keeps the other rows")
            << zone << true << int(QMessageBox::Yes) << true << QStringList{newRow, night};
        // No removes the Night row inside 9..15 June and keeps its parts before and after: 1..8
        // June and 16..30 June.
        QTest::newRow(zone + ": No keeps only the parts outside the period")
            << zone << true << int(QMessageBox::No) << true
            << QStringList{newRow, "E1 Night w3 2025-06-01..2025-06-08", "E1 Night w3 2025-06-16..2025-06-30"};
    }
}

void ShiftAssignmentTest::defaultShifts()
{
    QFETCH(QByteArray, zone);
    QFETCH(bool, datedRow);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QStringList, stored);

    ScopedTimeZone timeZone(zone.constData());
    // The last argument 0 makes this E1's default weekly row (Enabled = 0); its single date is
    // only where it was stored.
    ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, june2, 0)});
    if (datedRow)
        ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, QDate(2025, 6, 9)),
                                    shiftRowOf(m_night, "E1", 3, QDate(2025, 6, 1), QDate(2025, 6, 30))});

    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 9), QDate(2025, 6, 15));
    driver.choose("select:E1");
    // Answers the question with this data row's button.
    ChoiceScript choice{QMessageBox::StandardButton(answer)};
    auto *applyDefault = child<QPushButton>(dialog.get(), "btApplyDefault");
    applyDefault->click();
    QTRY_VERIFY(!dialog->isJobRunning());

    // The question is asked only when dated rows lie in the period.
    QCOMPARE(choice.requests.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(choice.requests.front().title, QString("Confirm Assignment Default Shift"));
        QVERIFY(choice.requests.front().hiddenCancel);
        QCOMPARE(choice.requests.front().defaultButton, QMessageBox::Yes);
    }
    // Cancel stores nothing, shows no message, and leaves Apply Default Shifts off.
    if (answer == QMessageBox::Cancel) {
        QVERIFY(driver.message().isEmpty());
        QVERIFY(!applyDefault->isEnabled());
    } else {
        QCOMPARE(driver.message(), QString("Default shift(s) was assigned successfully."));
    }
    QCOMPARE(storedShiftRows({"E1"}), stored);
    // The default weekly row itself is never touched.
    QCOMPARE(intOf("select count(*) from EmployeeShift where Enabled = 0"), 1);
}

void ShiftAssignmentTest::defaultShiftsClearRefusedWhenRowGoneMeanwhile_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east") << QByteArray("Asia/Tokyo");
    QTest::newRow("west") << QByteArray("America/Chicago");
}

// The rows to clear are read before the question; another program deletes
// the Night row while it is open. The answer No must not store the parts
// of Night outside the period: the job is refused and stores nothing.
void ShiftAssignmentTest::defaultShiftsClearRefusedWhenRowGoneMeanwhile()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone timeZone(zone.constData());
    ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, june2, 0)});
    ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, QDate(2025, 6, 9)),
                                shiftRowOf(m_night, "E1", 3, QDate(2025, 6, 1), QDate(2025, 6, 30))});

    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 9), QDate(2025, 6, 15));
    driver.choose("select:E1");
    int asked = 0;
    // The rows to clear were read before the question; the answer function deletes Night while the
    // question is open, then answers No.
    setMessageBoxChoiceFunction([&](const MessageBoxRequest &) {
        ++asked;
        // Deleted by SQL, as another program would do it.
        execSql("delete from EmployeeShift where ShiftName = 'Night'");
        return QMessageBox::No;
    });
    child<QPushButton>(dialog.get(), "btApplyDefault")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    setMessageBoxChoiceFunction({});

    QCOMPARE(asked, 1);
    // The job sees that a row it read has changed and refuses.
    QVERIFY(driver.messageIsError());
    QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    // Day's dated row is unchanged: neither the merge nor the clearing was stored.
    QCOMPARE(storedShiftRows({"E1"}), QStringList{"E1 Day w1 2025-06-02..2025-06-09"});
}

// Another program stores Early, whose hours overlap Day's, on a Monday of
// the period while the question is open: Yes would store the default Day
// beside it, so the job is refused and stores nothing.
void ShiftAssignmentTest::defaultShiftsRefusedWhenConflictStoredMeanwhile()
{
    ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, june2, 0)});
    ShiftManager::assignShifts({shiftRowOf(m_night, "E1", 3, QDate(2025, 6, 1), QDate(2025, 6, 30))});
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 9), QDate(2025, 6, 15));
    driver.choose("select:E1");
    setMessageBoxChoiceFunction([&](const MessageBoxRequest &) {
        // Early on Monday 9 June, 06:00-14:00, overlaps the default Day's 08:00-16:00 from 08:00
        // to 14:00.
        ShiftManager::assignShifts({shiftRowOf(m_early, "E1", 1, QDate(2025, 6, 9), QDate(2025, 6, 9))});
        return QMessageBox::Yes;
    });
    child<QPushButton>(dialog.get(), "btApplyDefault")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    setMessageBoxChoiceFunction({});

    QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    // Only the other program's write and the untouched Night remain; no default Day was stored.
    QCOMPARE(storedShiftRows({"E1"}),
             QStringList({"E1 Early w1 2025-06-09..2025-06-09", "E1 Night w3 2025-06-01..2025-06-30"}));
}

void ShiftAssignmentTest::defaultShiftOverlappingAnotherShiftWarns()
{
    // E1's default Day on Mondays meets a dated Early (06:00-14:00) there.
    ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, june2, 0),
                                shiftRowOf(m_early, "E1", 1, june2, QDate(2025, 6, 30))});
    const QStringList before = storedShiftRows();
    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 9), QDate(2025, 6, 15));
    driver.choose("select:E1,E2");
    MessageBoxRecorder boxes;
    ChoiceScript choice{QMessageBox::No};
    child<QPushButton>(dialog.get(), "btApplyDefault")->click();
    // Checked without waiting: the refusal comes before any job starts.
    QVERIFY(!dialog->isJobRunning());
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(boxes.requests().front().title, QString("Warning Assignment"));
    QVERIFY(boxes.requests().front().text.startsWith("Cannot assign default shifts"));
    // The warning comes before the question, so the question is never asked.
    QVERIFY(choice.requests.isEmpty());
    QCOMPARE(storedShiftRows(), before);
}

void ShiftAssignmentTest::defaultShiftsAmongThemselves_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("defaults"); // "shift weekday [employee]"
    QTest::addColumn<QString>("edited");       // "shift HH:mm-HH:mm", before the dialog opens
    QTest::addColumn<bool>("conflict");

    // The shift editor changes one shift's hours, which it does not check
    // against default weekly rows. Apply Default Shifts for 1-30 June 2025,
    // E1 and E2.
    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Asia/Tokyo"), QByteArray("America/Denver")}) {
        // More rows, common to this and other tests, added for each zone.
        addDefaultsMeetingRows(zone);
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow((zone + ": " + name).constData()) << zone;
        };
        // E1's Night on Monday runs into E1's Early on Tuesday; E2's Early on Tuesday is
        // unaffected, but the whole Apply is refused.
        row("one employee's defaults collide beside another's")
            << QStringList{"Early 2 E2", "Night 1 E1", "Early 2 E1"} << "Night 22:00-06:00" << true;
        // Night on Monday and Early on Wednesday: the night ends on Tuesday, a free day, so
        // nothing meets.
        row("control: the night before a free day")
            << QStringList{"Night 1 E1", "Early 3 E1"} << "Night 22:00-06:00" << false;
        row("control: the night and the early shift of two employees")
            << QStringList{"Night 1 E1", "Early 2 E2"} << "Night 22:00-06:00" << false;
    }
}

// Default weekly rows that collide with each other once a shift's hours
// changed: two shifts on one day, or a night running into the next day's
// shift. Apply Default Shifts refuses them with the warning box and stores
// nothing; defaults that do not meet are stored.
void ShiftAssignmentTest::defaultShiftsAmongThemselves()
{
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, defaults);
    QFETCH(QString, edited);
    QFETCH(bool, conflict);

    // The shifts as defined under the zone: their hours are local times.
    ScopedTimeZone timeZone(zone.constData());
    std::map<QString, Shift> shifts = storeShiftsApart();
    storeDefaultRows(shifts, defaults);
    // "Night 22:00-06:00" splits into the shift name "Night" and its new hours "22:00-06:00",
    // changed after the default rows were stored.
    changeShiftHours(shifts[edited.section(' ', 0, 0)], edited.section(' ', 1));
    // The dialog lists only Night; Apply Default Shifts does not use the list.
    const std::unique_ptr<QStandardItemModel> listed(idNameModel(nullptr, {{shifts["Night"].ID, "Night"}}, 8));
    const QString tableBefore = shiftTableAsStored();

    auto dialog = openChoosing(listed.get(), QDate(2025, 6, 1), QDate(2025, 6, 30), {"E1", "E2"});
    checkChosen(*dialog, QDate(2025, 6, 1), QDate(2025, 6, 30), 2);
    MessageBoxRecorder recorded;
    ChoiceScript keep{QMessageBox::Yes};
    auto *applyDefault = child<QPushButton>(dialog.get(), "btApplyDefault");
    QVERIFY(applyDefault->isEnabled());
    QTest::mouseClick(applyDefault, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isJobRunning());

    QVERIFY(keep.requests.isEmpty()); // nothing dated in June
    checkDefaultShiftsOutcome(dialog.get(), recorded, conflict, tableBefore);
    if (conflict || QTest::currentTestFailed())
        return;
    QStringList expected;
    for (const QString &spec : defaults) {
        const QStringList parts = spec.split(' ');
        // An employee left out defaults to E1; for example, "Early 2 E2" becomes "E2 Early w2
        // 2025-06-01..2025-06-30 default".
        expected << QString("%1 %2 w%3 2025-06-01..2025-06-30 default").arg(parts.value(2, "E1"), parts[0], parts[1]);
    }
    expected.sort();
    QCOMPARE(storedShiftRows({"E1", "E2"}), expected);
}

void ShiftAssignmentTest::nightShiftIntoNextDayInsidePeriod_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("storedShift");
    QTest::addColumn<int>("storedWeekday");
    QTest::addColumn<QDate>("storedFirst");
    QTest::addColumn<QDate>("storedLast");
    QTest::addColumn<QString>("newShift");
    QTest::addColumn<int>("newWeekday");
    QTest::addColumn<bool>("conflict");

    // Period Monday 2 .. Sunday 29 June, Selection E1. Night 22:00-07:00,
    // Early 06:00-14:00, Day 08:00-16:00. The new row is Apply Changes'
    // shift on one weekday, or E1's default weekly row for Apply Default
    // Shifts; the stored row is dated.
    const QDate june29(2025, 6, 29);
    const QString changes = "btApplyChanges", defaults = "btApplyDefault";
    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Asia/Tokyo"), QByteArray("America/Denver")}) {
        // The stored Night on Mondays runs to 07:00 on Tuesdays, where the new Early starts at
        // 06:00.
        QTest::newRow(zone + ": stored night Mondays, early Tuesdays")
            << zone << changes << "Night" << 1 << june2 << june29 << "Early" << 2 << true;
        QTest::newRow(zone + ": stored early Tuesdays, night Mondays")
            << zone << changes << "Early" << 2 << june2 << june29 << "Night" << 1 << true;
        QTest::newRow(zone + ": stored night Mondays, early Wednesdays")
            << zone << changes << "Night" << 1 << june2 << june29 << "Early" << 3 << false;
        QTest::newRow(zone + ": night ends before the day shift starts")
            << zone << changes << "Night" << 1 << june2 << june29 << "Day" << 2 << false;
        // Night stored on Sundays 8..22 June runs into Mondays 9, 16 and 23 June, all inside the
        // period.
        QTest::newRow(zone + ": Sunday night into Monday")
            << zone << changes << "Night" << 7 << QDate(2025, 6, 8) << QDate(2025, 6, 22) << "Early" << 1 << true;
        // The stored row starts on 23 June, so the only night inside the period is Monday 23 June,
        // running into Tuesday 24 June.
        QTest::newRow(zone + ": night on the period's last Monday only")
            << zone << changes << "Night" << 1 << QDate(2025, 6, 23) << QDate(2025, 7, 31) << "Early" << 2 << true;
        // The last Monday of the stored row is 26 May; its night ends on 27 May, before the
        // period.
        QTest::newRow(zone + ": night ended before the period")
            << zone << changes << "Night" << 1 << QDate(2025, 5, 5) << QDate(2025, 6, 1) << "Early" << 2 << false;
        // The same pairs as above, with the new row coming from E1's default weekly rows.
        QTest::newRow(zone + ": default early Tuesdays, stored night Mondays")
            << zone << defaults << "Night" << 1 << june2 << june29 << "Early" << 2 << true;
        QTest::newRow(zone + ": default night Mondays, stored early Tuesdays")
            << zone << defaults << "Early" << 2 << june2 << june29 << "Night" << 1 << true;
        QTest::newRow(zone + ": default early Wednesdays, stored night Mondays")
            << zone << defaults << "Night" << 1 << june2 << june29 << "Early" << 3 << false;
    }
}

// A night shift on one weekday runs into a shift on the next weekday on
// every such pair of days inside the period: both orders are refused with
// the warning box and nothing is stored; a pair that does not meet is.
void ShiftAssignmentTest::nightShiftIntoNextDayInsidePeriod()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, button);
    QFETCH(QString, storedShift);
    QFETCH(int, storedWeekday);
    QFETCH(QDate, storedFirst);
    QFETCH(QDate, storedLast);
    QFETCH(QString, newShift);
    QFETCH(int, newWeekday);
    QFETCH(bool, conflict);

    // The shifts as defined under the zone: their hours are local times.
    ScopedTimeZone timeZone(zone.constData());
    const Shift day = storeShift(makeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
    const Shift night = storeShift(makeShift("Night", QTime(22, 0), QTime(7, 0), QTime(21, 0), QTime(8, 0)));
    const Shift early = storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    const auto shiftNamed = [&](const QString &name) { return name == "Day" ? day : name == "Night" ? night : early; };
    const std::unique_ptr<QStandardItemModel> listed(
        idNameModel(nullptr, {{day.ID, "Day"}, {night.ID, "Night"}, {early.ID, "Early"}}, 8));
    // For Apply Default Shifts the new row is stored beforehand as a default; for Apply Changes it
    // is chosen in the dialog.
    const bool byDefault = button == "btApplyDefault";
    ShiftManager::assignShifts({shiftRowOf(shiftNamed(storedShift), "E1", storedWeekday, storedFirst, storedLast)});
    // Stored once, on 2 June; as a default weekly row it covers the whole period.
    if (byDefault)
        ShiftManager::assignShifts({shiftRowOf(shiftNamed(newShift), "E1", newWeekday, june2, june2, 0)});
    const QStringList before = storedShiftRows({"E1"});
    const QString tableBefore = shiftTableAsStored();

    auto dialog = openChoosing(listed.get(), june2, QDate(2025, 6, 29), {"E1"});
    checkChosen(*dialog, june2, QDate(2025, 6, 29), 1);
    const ChoiceDriver driver{dialog.get()};
    if (!byDefault) {
        clickRowNamed(child<QTableView>(dialog.get(), "tblShift"), newShift);
        const char *boxes[] = {"chkMon", "chkTue", "chkWed", "chkThu", "chkFri", "chkSat", "chkSun"};
        auto *weekday = child<QCheckBox>(dialog.get(), boxes[newWeekday - 1]);
        clickBox(weekday);
        QVERIFY(weekday->isChecked());
    }
    MessageBoxRecorder boxes;
    ChoiceScript keep{QMessageBox::Yes};
    // The data names the button by its object name.
    QTest::mouseClick(child<QPushButton>(dialog.get(), button.toLatin1().constData()), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isJobRunning());

    if (conflict) {
        QCOMPARE(boxes.requests().size(), 1);
        QCOMPARE(boxes.requests().front().title, QString("Warning Assignment"));
        QCOMPARE(boxes.requests().front().icon, QMessageBox::Warning);
        QVERIFY(boxes.requests().front().text.startsWith(byDefault ? "Cannot assign default shifts"
                                                                   : "Cannot assign this shift"));
        QVERIFY(keep.requests.isEmpty());
        QVERIFY(driver.message().isEmpty());
        QCOMPARE(shiftTableAsStored(), tableBefore);
        return;
    }
    QVERIFY(boxes.requests().isEmpty());
    QCOMPARE(driver.message(), byDefault ? QString("Default shift(s) was assigned successfully.")
                                         : QString("Shift was assigned successfully."));
    QStringList expected = before;
    // For example, the default Early on Wednesdays gives "E1 Early w3 2025-06-02..2025-06-29
    // default".
    expected << QString("E1 %1 w%2 2025-06-02..2025-06-29%3")
                    .arg(newShift)
                    .arg(newWeekday)
                    .arg(byDefault ? " default" : "");
    expected.sort();
    QCOMPARE(storedShiftRows({"E1"}), expected);
}

void ShiftAssignmentTest::defaultNightShiftAcrossPeriodEnds_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("storedShift");
    QTest::addColumn<QDate>("storedDay");
    QTest::addColumn<QString>("defaultShift");
    QTest::addColumn<QList<int>>("defaultWeekdays");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<bool>("conflict");

    // Night 22:00-06:00, Early 05:00-13:00. The stored row is dated on one
    // day beside the period; E1's default weekly rows are of one shift.
    const QList<int> workdays{1, 2, 3, 4, 5}, sundays{7}, mondays{1};
    const QDate june3(2025, 6, 3), june29(2025, 6, 29);
    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Asia/Tokyo"), QByteArray("America/Denver")}) {
        // Night stored on Monday 2 June runs to 06:00 on Tuesday 3 June, the first day, where the
        // default Early starts at 05:00.
        QTest::newRow(zone + ": night stored the day before, default early on the first day")
            << zone << "Night" << june2 << "Early" << workdays << june3 << june29 << true;
        // Night on Sunday 1 June ends on 2 June, a day before the period starts.
        QTest::newRow(zone + ": night stored two days before the first day")
            << zone << "Night" << QDate(2025, 6, 1) << "Early" << workdays << june3 << june29 << false;
        QTest::newRow(zone + ": early stored the day before, default night on the first day")
            << zone << "Early" << june2 << "Night" << workdays << june3 << june29 << false;
        // The default Night on the last day, Sunday 29 June, runs to 06:00 on Monday 30 June,
        // where Early is stored from 05:00.
        QTest::newRow(zone + ": default night on the last day, early stored the day after")
            << zone << "Early" << QDate(2025, 6, 30) << "Night" << sundays << june2 << june29 << true;
        // Monday 30 June lies outside the period, so no default night is placed there, and the
        // stored Early on 1 July is met by nothing.
        QTest::newRow(zone + ": default night on the day after the last, early stored the day after it")
            << zone << "Early" << QDate(2025, 7, 1) << "Night" << mondays << june2 << june29 << false;
        QTest::newRow(zone + ": default early on the last day, night stored the day after")
            << zone << "Night" << QDate(2025, 6, 30) << "Early" << sundays << june2 << june29 << false;
    }
}

// A night shift stored on the day before the period that runs into the
// default shift of its first day, or a default night shift of the last day
// that runs into a shift stored on the day after, refuses Apply Default
// Shifts with the warning box and stores nothing. One day further away the
// defaults are applied.
void ShiftAssignmentTest::defaultNightShiftAcrossPeriodEnds()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, storedShift);
    QFETCH(QDate, storedDay);
    QFETCH(QString, defaultShift);
    QFETCH(QList<int>, defaultWeekdays);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, conflict);

    // The shifts as defined under the zone: their hours are local times.
    ScopedTimeZone timeZone(zone.constData());
    const Shift night = storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)));
    const Shift early = storeShift(makeShift("Early", QTime(5, 0), QTime(13, 0), QTime(4, 0), QTime(14, 0)));
    const auto shiftNamed = [&](const QString &name) { return name == "Night" ? night : early; };
    const std::unique_ptr<QStandardItemModel> listed(
        idNameModel(nullptr, {{night.ID, "Night"}, {early.ID, "Early"}}, 8));
    std::vector<EmployeeShift> defaults;
    // One default weekly row per weekday in the data, all of the same shift.
    for (int weekday : defaultWeekdays)
        defaults.push_back(shiftRowOf(shiftNamed(defaultShift), "E1", weekday, june2, june2, 0));
    ShiftManager::assignShifts(defaults);
    // The dated row covers only its own day.
    ShiftManager::assignShifts(
        {shiftRowOf(shiftNamed(storedShift), "E1", storedDay.dayOfWeek(), storedDay, storedDay)});
    const QStringList before = storedShiftRows({"E1"});
    const QString tableBefore = shiftTableAsStored();

    auto dialog = openChoosing(listed.get(), first, last, {"E1"});
    checkChosen(*dialog, first, last, 1);
    MessageBoxRecorder boxes;
    ChoiceScript keep{QMessageBox::Yes};
    auto *applyDefault = child<QPushButton>(dialog.get(), "btApplyDefault");
    QVERIFY(applyDefault->isEnabled());
    QTest::mouseClick(applyDefault, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isJobRunning());

    QVERIFY(keep.requests.isEmpty()); // nothing dated inside the period
    checkDefaultShiftsOutcome(dialog.get(), boxes, conflict, tableBefore);
    if (conflict || QTest::currentTestFailed())
        return;
    QStringList expected = before;
    // One default row per weekday over exactly the period; for example, workdays give rows w1 to
    // w5 from first to last.
    for (int weekday : defaultWeekdays)
        expected << QString("E1 %1 w%2 %3..%4 default")
                        .arg(defaultShift)
                        .arg(weekday)
                        .arg(first.toString(Qt::ISODate), last.toString(Qt::ISODate));
    expected.sort();
    QCOMPARE(storedShiftRows({"E1"}), expected);
}

void ShiftAssignmentTest::closeIsRefusedWhileJobRuns()
{
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    bool waiting = false;
    // Runs on the job just before it stores: it sets waiting, then blocks until release sets open;
    // both flags are read and written only under the mutex.
    AssignmentThread::setBeforeStoreHook([&] {
        std::unique_lock lock(mutex);
        waiting = true;
        // The predicate makes the wait tolerate wake-ups that come early or without cause.
        released.wait(lock, [&] { return open; });
    });
    // Opens the gate under the lock and wakes the job; it must run before the dialog is destroyed,
    // or the job would stay blocked.
    const auto release = [&] {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        released.notify_all();
    };

    auto dialog = makeDialog();
    dialog->show();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(june2, june2);
    driver.choose("select:E1");
    selectRows(child<QTableView>(dialog.get(), "tblShift"), {QString::number(m_day.ID)});
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    // True right after the click: the job has started.
    QVERIFY(dialog->isJobRunning());
    // Waits until the hook reports that the job has reached its store.
    QTRY_VERIFY([&] {
        std::lock_guard lock(mutex);
        return waiting;
    }());
    // The dialog is disabled while the job runs, and the job object is its child.
    QVERIFY(!dialog->isEnabled());
    QVERIFY(dialog->findChild<AssignmentThread *>());

    // Close, reject and Escape are each refused while the job runs: the dialog stays visible.
    dialog->close();
    QVERIFY(dialog->isVisible());
    dialog->reject();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    // Nothing has been stored while the job is held before its store.
    QVERIFY(storedShiftRows().isEmpty());

    // Lets the job store and finish.
    release();
    QTRY_VERIFY(!dialog->isJobRunning());
    QCOMPARE(driver.message(), QString("Shift was assigned successfully."));
    // The job object goes away once the job has ended.
    QTRY_VERIFY(!dialog->findChild<AssignmentThread *>());
    QCOMPARE(storedShiftRows(), QStringList{"E1 Day w1 2025-06-02..2025-06-02"});
    // Cleared before the next test, so that test's job is not held.
    AssignmentThread::setBeforeStoreHook({});

    // With no job running, close works.
    dialog->close();
    QVERIFY(!dialog->isVisible());
}

void ShiftAssignmentTest::jobOverAnotherProgramsWrite_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("whileJobRuns");
    QTest::addColumn<QStringList>("stored");

    // Day on Mondays 23 June .. 21 July for E1 and E2; E1 has a Day row on
    // Mondays in June, which the job widens over.
    const QString e1June = "E1 Day w1 2025-06-02..2025-06-30";
    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Asia/Kolkata"), QByteArray("America/Denver")}) {
        // With no other write, E1's June row is widened to 21 July and E2 gets a new row.
        QTest::newRow(zone + ": nothing") << zone << "" << false
                                          << QStringList{"E1 Day w1 2025-06-02..2025-07-21",
                                                         "E2 Day w1 2025-06-23..2025-07-21"};
        QTest::newRow(zone + ": shift deleted before Apply") << zone << "shift deleted" << false
                                                             << QStringList{e1June};
        QTest::newRow(zone + ": shift deleted while the job runs")
            << zone << "shift deleted" << true << QStringList{e1June};
        // The rename also changes the stored row's shift name, so the kept row shows "Day shift".
        QTest::newRow(zone + ": shift renamed while the job runs")
            << zone << "shift renamed" << true << QStringList{"E1 Day shift w1 2025-06-02..2025-06-30"};
        // E2's Early on Monday 7 July overlaps the new Day for E2; the other program's row stays,
        // and the job adds nothing.
        QTest::newRow(zone + ": overlapping shift stored while the job runs")
            << zone << "conflict" << true << QStringList{e1June, "E2 Early w1 2025-07-07..2025-07-07"};
        QTest::newRow(zone + ": widened row deleted while the job runs")
            << zone << "widened row deleted" << true << QStringList();
    }
}

// Another program writes before the job stores: the job stores nothing
// and the dialog shows why.
void ShiftAssignmentTest::jobOverAnotherProgramsWrite()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, meanwhile);
    QFETCH(bool, whileJobRuns);
    QFETCH(QStringList, stored);

    ScopedTimeZone timeZone(zone.constData());
    ShiftManager::assignShifts({shiftRowOf(m_day, "E1", 1, june2, QDate(2025, 6, 30))});
    // The other program's write: with whileJobRuns it runs on the job just before it stores,
    // otherwise before Apply is clicked.
    const auto write = [&] {
        if (meanwhile == "shift deleted")
            execSql("delete from Shifts where ID = " + idText(m_day.ID));
        else if (meanwhile == "shift renamed")
        {
            execSql("update Shifts set Name = 'Day shift' where ID = " + idText(m_day.ID));
            execSql("update EmployeeShift set ShiftName = 'Day shift'");
        }
        else if (meanwhile == "conflict")
            ShiftManager::assignShifts({shiftRowOf(m_early, "E2", 1, QDate(2025, 7, 7), QDate(2025, 7, 7))});
        else if (meanwhile == "widened row deleted")
            execSql("delete from EmployeeShift");
    };

    auto dialog = makeDialog();
    const ChoiceDriver driver{dialog.get()};
    driver.setPeriod(QDate(2025, 6, 23), QDate(2025, 7, 21));
    driver.choose("select:E1,E2");
    driver.setWeekdays("1");
    selectRows(child<QTableView>(dialog.get(), "tblShift"), {QString::number(m_day.ID)});
    // With whileJobRuns the dialog read the data before the write; otherwise it still shows the
    // data it read at opening.
    if (whileJobRuns)
        AssignmentThread::setBeforeStoreHook(write);
    else
        write();
    child<QPushButton>(dialog.get(), "btApplyChanges")->click();
    QTRY_VERIFY(!dialog->isJobRunning());
    // Cleared even when it was never set; an empty hook does nothing.
    AssignmentThread::setBeforeStoreHook({});

    // An empty meanwhile is the only case that stores; every write is refused with the same
    // row-changed error.
    if (meanwhile.isEmpty()) {
        QCOMPARE(driver.message(), QString("Shift was assigned successfully."));
    } else {
        QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
        QVERIFY(driver.messageIsError());
    }
    QCOMPARE(storedShiftRows(), stored);
}

void ShiftAssignmentTest::shiftPageOpensTheDialog()
{
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    ModalDialogDriver driver;
    QString title;
    int shiftRows = -1;
    driver.answer([&](QWidget *shown) {
        title = shown->windowTitle();
        // The dialog's list is read while the dialog is still open.
        shiftRows = child<QTableView>(shown, "tblShift")->model()->rowCount();
        static_cast<QDialog *>(shown)->reject();
    });
    child<QPushButton>(&page, "btAssignmentShift")->click();
    QVERIFY(driver.allAnswered());
    QCOMPARE(title, QString("Assignment Shift"));
    // The three shifts stored in init.
    QCOMPARE(shiftRows, 3);
}

void ShiftAssignmentTest::deletedShiftLeavesTheList_data()
{
    QTest::addColumn<bool>("whileJobRuns");
    QTest::newRow("deleted before Apply") << false;
    QTest::newRow("deleted while the job runs") << true;
}

// The dialog lists "Late"; another program deletes it; Apply is refused,
// the list is shown as stored (without Late), and Apply of another shift
// works at once. The page's own model is left to the page, which reads its
// list again after the dialog.
void ShiftAssignmentTest::deletedShiftLeavesTheList()
{
    QFETCH(bool, whileJobRuns);
    // Late is stored and listed in the page model, so the dialog offers it.
    const Shift late = storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(13, 0), QTime(23, 0)));
    std::unique_ptr<QStandardItemModel> pageModel(idNameModel(
        nullptr, {{m_day.ID, "Day"}, {m_night.ID, "Night"}, {m_early.ID, "Early"}, {late.ID, "Late"}}, 8));
    ShiftAssignment dialog(nullptr, nullptr, pageModel.get());
    const ChoiceDriver driver{&dialog};
    driver.setPeriod(QDate(2025, 6, 23), QDate(2025, 7, 21));
    driver.choose("select:E1");
    driver.setWeekdays("1");
    auto *table = child<QTableView>(&dialog, "tblShift");
    selectRows(table, {QString::number(late.ID)});
    // Deleted by SQL, as another program would do it.
    const auto deleteLate = [&] { execSql("delete from Shifts where ID = " + idText(late.ID)); };
    // Before Apply or during the job, the outcome checked below is the same.
    if (whileJobRuns)
        AssignmentThread::setBeforeStoreHook(deleteLate);
    else
        deleteLate();
    child<QPushButton>(&dialog, "btApplyChanges")->click();
    QTRY_VERIFY(!dialog.isJobRunning());
    AssignmentThread::setBeforeStoreHook({});

    // The job refuses because the shift it would assign no longer exists.
    QCOMPARE(driver.message(), ErrorHelper::getErrorMessage(VKR_DB_ROW_CHANGED));
    QStringList listed;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        listed << table->model()->index(row, 1).data().toString();
    listed.sort();
    QCOMPARE(listed, QStringList({"Day", "Early", "Night"}));
    // After the refusal the dialog reads its list again without Late, and no row stays selected.
    QVERIFY(table->selectionModel()->selectedRows().isEmpty());
    // The page's model still has Late's row; the dialog leaves it to the page.
    QCOMPARE(pageModel->rowCount(), 4);
    QVERIFY(dialog.listReadAgain());

    // The next Apply, with Early, works with no reopening of the dialog.
    selectRows(table, {QString::number(m_early.ID)});
    child<QPushButton>(&dialog, "btApplyChanges")->click();
    QTRY_VERIFY(!dialog.isJobRunning());
    QCOMPARE(driver.message(), QString("Shift was assigned successfully."));
    QCOMPARE(storedShiftRows({"E1"}), QStringList{"E1 Early w1 2025-06-23..2025-07-21"});
}

// The dialog's employee table lets events run while it is built; a refill of
// the shifts page queued meanwhile (input or a timer) retires the page's
// model. The dialog still lists the shifts, as stored, and assigns one the
// first time.
void ShiftAssignmentTest::pageRefilledWhileTheDialogIsBuilt()
{
    // Thirty employees, stored before the page and dialog are built.
    storeEmployeesUpTo(30);
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    // The refill lambda runs while the dialog is being built, from the page's button; Early is
    // then assigned to E1 on Mondays 23 June..21 July.
    const AssignedFromPage seen =
        assignWithPageRefilledMeanwhile(&page, [&page] { page.updateShiftList(); }, "btAssignmentShift", "tblShift",
                                        QDate(2025, 6, 23), QDate(2025, 7, 21), QString::number(m_early.ID));
    QVERIFY(seen.answered);
    QCOMPARE(seen.listed, QStringList({"Day", "Early", "Night"}));
    QCOMPARE(seen.message, QString("Shift was assigned successfully."));
    QCOMPARE(storedShiftRows({"E1"}), QStringList{"E1 Early w1 2025-06-23..2025-07-21"});
}

// QTEST_MAIN builds the application and runs every private slot in declaration order, each test
// function between init and cleanup.
QTEST_MAIN(ShiftAssignmentTest)
#include "tst_shiftassignment.moc"
