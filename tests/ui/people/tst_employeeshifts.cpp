/*
 * Tests the Shifts tab of the employee editor. It covers how weekday shift choices are checked for
 * overlap, saved as default EmployeeShift rows, kept on untouched edits and restored when storing
 * fails. Each test gets a fresh database and panels with both irises, sets up shifts, departments
 * and rows through the fixtures, drives a dialog and reads the tables back with SQL. openEdit
 * loads E1 into the m_stored member before building the dialog, and the caller deletes the dialog.
 * Failures are forced with SQLite triggers that abort inserts, or by renaming the table while the
 * dialog opens.
 */
#include <QTest>

#include "core/metatypes.h"
#include "editorfixture.h"
#include "scopedtimezone.h"
#include "services/applicationmode.h"
#include "testdatabase.h"

namespace {

const char overlapText[] = "The shifts of the consecutive days are overlapped.";

// Default weekly rows of E1 as "day:shift name", by day.
QString defaultRows()
{
    QStringList rows;
    for (int day = 1; day <= 7; ++day) {
        // Only rows with IsDefault 1 and Enabled 0 count as the weekly defaults here.
        const std::string name = textOf("select ShiftName from EmployeeShift where EmployeeID = 'E1' and IsDefault = 1 "
                                        "and Enabled = 0 and DayOfWeek = "
                                        + std::to_string(day));
        if (name != "<none>")
            rows << QString::number(day) + ":" + QString::fromStdString(name);
    }
    return rows.join(' ');
}

void fillNewEmployee(QWidget *dialog)
{
    lineEdit(dialog, "txtId")->setText("E1");
    lineEdit(dialog, "txtFirst")->setText("Ada");
    lineEdit(dialog, "txtLast")->setText("Lind");
}

} // namespace

// The editor's Shifts tab: the overlap of consecutive days, the default
// weekly rows of new and edited employees, and failures while storing them.
class EmployeeShiftsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void overlap_data();
    void overlap();
    void withoutShiftsNothingIsStored();
    void addStoresChosenDays();
    void addFailingRowsDeletesEmployee();
    void editUntouchedKeepsRows();
    void editChangesDays();
    void editFailingRowsRestoresBackup();
    void editKeepsEveryLocalWeekday_data();
    void editKeepsEveryLocalWeekday();
    void failedLoadKeepsDepartmentAndRows();

private:
    ModifyEmployee *openEdit();

    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
    Shift m_day;
    Shift m_night;
    Employee m_stored;
};

void EmployeeShiftsTest::initTestCase()
{
    prepareEditorTests();
}

void EmployeeShiftsTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_panels = new FakeCapturePanels(bothIrises());
}

void EmployeeShiftsTest::cleanup()
{
    delete m_panels;
    delete m_db;
}

ModifyEmployee *EmployeeShiftsTest::openEdit()
{
    employeeDB->getEmployee("E1", &m_stored);
    // The record lives in the m_stored member, not on the stack, because the dialog is given a
    // pointer to it and outlives this call.
    return new ModifyEmployee(nullptr, "Edit Employee", false, &m_stored);
}

void EmployeeShiftsTest::overlap_data()
{
    QTest::addColumn<QTime>("firstStart");
    QTest::addColumn<QTime>("firstEnd");
    QTest::addColumn<QTime>("nextStart");
    QTest::addColumn<QTime>("nextEnd");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("overlaps");
    // A night shift from 22:00 to 06:00 followed by a 05:00 start the next day overlaps by one
    // hour.
    QTest::newRow("night into next morning") << QTime(22, 0) << QTime(6, 0) << QTime(5, 0) << QTime(13, 0) << 1
                                             << true;
    // Ending exactly when the next shift starts is not an overlap.
    QTest::newRow("end equal to next start") << QTime(22, 0) << QTime(6, 0) << QTime(6, 0) << QTime(14, 0) << 1
                                             << false;
    // Day 7 wraps to Monday: 7 % 7 + 1 = 1.
    QTest::newRow("Sunday into Monday") << QTime(22, 0) << QTime(6, 0) << QTime(5, 0) << QTime(13, 0) << 7 << true;
    QTest::newRow("Friday into Saturday") << QTime(22, 0) << QTime(6, 0) << QTime(5, 0) << QTime(13, 0) << 5
                                          << true;
    // A shift whose start equals its end counts as reaching the next day's 07:00 start.
    QTest::newRow("start equal to end") << QTime(8, 0) << QTime(8, 0) << QTime(7, 0) << QTime(15, 0) << 3 << true;
    QTest::newRow("day shift") << QTime(8, 0) << QTime(17, 0) << QTime(0, 0) << QTime(6, 0) << 2 << false;
}

void EmployeeShiftsTest::overlap()
{
    QFETCH(QTime, firstStart);
    QFETCH(QTime, firstEnd);
    QFETCH(QTime, nextStart);
    QFETCH(QTime, nextEnd);
    QFETCH(int, day);
    QFETCH(bool, overlaps);

    storeShift("First", firstStart, firstEnd);
    storeShift("Next", nextStart, nextEnd);
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    fillNewEmployee(&dialog);
    weekday(&dialog, day)->setCurrentText("First");
    // The next day is day % 7 + 1, so 5 pairs with 6 and 7 pairs with 1.
    weekday(&dialog, day % 7 + 1)->setCurrentText("Next");
    pressOk(&dialog);

    auto *tabs = field<QTabWidget>(&dialog, "tWtEmpInf");
    if (overlaps) {
        QCOMPARE(errorText(&dialog), QString(overlapText));
        // On an overlap the dialog switches to tab index 3 and stores neither the employee nor any
        // row.
        QCOMPARE(tabs->currentIndex(), 3);
        QCOMPARE(rowCount("Employees"), 0);
        QCOMPARE(rowCount("EmployeeShift"), 0);
    } else {
        QCOMPARE(errorText(&dialog), QString());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(rowCount("EmployeeShift"), 2);
    }
}

void EmployeeShiftsTest::withoutShiftsNothingIsStored()
{
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    // With no shifts defined, the weekday group is disabled and its combos are empty.
    QVERIFY(!field<QWidget>(&dialog, "groupBox")->isEnabled());
    QCOMPARE(weekday(&dialog, 1)->count(), 0);
    fillNewEmployee(&dialog);
    pressOk(&dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(rowCount("EmployeeShift"), 0);

    // The edit path is checked too: saving E1 again must still write no rows.
    ModifyEmployee *edit = openEdit();
    pressOk(edit);
    QCOMPARE(edit->result(), int(QDialog::Accepted));
    QCOMPARE(rowCount("EmployeeShift"), 0);
    delete edit;
}

void EmployeeShiftsTest::addStoresChosenDays()
{
    Department sales;
    sales.DeptName = "Sales";
    departmentDB->addDepartment(&sales);
    storeShift("Day", QTime(8, 0), QTime(17, 0));
    storeShift("Late", QTime(12, 0), QTime(20, 0));
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    QCOMPARE(weekday(&dialog, 1)->itemText(0), QString("Not Assigned"));
    // "Not Assigned" plus the two stored shifts gives 3 items.
    QCOMPARE(weekday(&dialog, 1)->count(), 3);
    fillNewEmployee(&dialog);
    // Index 0 is Sales, the only department added here.
    field<QComboBox>(&dialog, "cbDepartment")->setCurrentIndex(0);
    weekday(&dialog, 1)->setCurrentText("Day");
    weekday(&dialog, 3)->setCurrentText("Late");
    pressOk(&dialog);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(defaultRows(), QString("1:Day 3:Late"));
    // Each row also carries the employee's full name and the department name.
    QCOMPARE(textOf("select EmployeeName || '/' || DepartmentName from EmployeeShift where DayOfWeek = 1"),
             std::string("Ada Lind/Sales"));
    // Both rows have FromDate and ToDate on the same date.
    QCOMPARE(rowCount("EmployeeShift", "date(FromDate) = date(ToDate)"), 2);
}

void EmployeeShiftsTest::addFailingRowsDeletesEmployee()
{
    storeShift("Day", QTime(8, 0), QTime(17, 0));
    // The trigger aborts every insert into EmployeeShift, so the employee's shift rows cannot be
    // stored.
    execSql("create trigger refuseRows before insert on EmployeeShift begin select raise(abort, 'refused'); end");
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    fillNewEmployee(&dialog);
    weekday(&dialog, 2)->setCurrentText("Day");
    pressOk(&dialog);

    QVERIFY2(errorText(&dialog).startsWith("Failed to add employee. "), qPrintable(errorText(&dialog)));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // No employee remains after the failed row insert.
    QCOMPARE(rowCount("Employees"), 0);
}

void EmployeeShiftsTest::editUntouchedKeepsRows()
{
    const Shift day = storeShift("Day", QTime(8, 0), QTime(17, 0));
    storeEmployee(QDate::currentDate().addDays(-30));
    EmployeeShift row;
    row.EmployeeID = "E1";
    row.ShiftID = day.ID;
    // The row is saved on a fixed date and time, so any rewrite of it would show up as changed
    // dates.
    row.FromDate = localTm(QDate(2024, 2, 3), QTime(10, 0));
    row.ToDate = localTm(QDate(2024, 2, 3), QTime(10, 0));
    row.DayOfWeek = 4;
    row.IsDefault = 1;
    row.ShiftName = "Day";
    row.StartShift = day.Start;
    row.EndShift = day.End;
    ShiftManager::assignShifts({row});
    const std::string datesBefore = textOf("select FromDate || ToDate from EmployeeShift");

    ModifyEmployee *dialog = openEdit();
    QCOMPARE(weekday(dialog, 4)->currentText(), QString("Day"));
    // Nothing has been changed yet, so OK starts disabled.
    QVERIFY(!field<QPushButton>(dialog, "btOk")->isEnabled());
    // The stored rows are renamed after the dialog has loaded them. A save that rewrote them would
    // bring back "Day", so this shows whether they are rewritten.
    execSql("update EmployeeShift set ShiftName = 'stale'");
    pressOk(dialog);

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(defaultRows(), QString("4:stale")); // left as stored: the user changed no weekday
    QCOMPARE(rowCount("EmployeeShift"), 1);
    QCOMPARE(textOf("select FromDate || ToDate from EmployeeShift"), datesBefore);
    delete dialog;
}

void EmployeeShiftsTest::editChangesDays()
{
    storeShift("Day", QTime(8, 0), QTime(17, 0));
    storeShift("Late", QTime(12, 0), QTime(20, 0));
    storeEmployee(QDate::currentDate().addDays(-30));
    {
        ModifyEmployee *first = openEdit();
        weekday(first, 1)->setCurrentText("Day");
        weekday(first, 2)->setCurrentText("Day");
        QVERIFY(field<QPushButton>(first, "btOk")->isEnabled());
        pressOk(first);
        QCOMPARE(first->result(), int(QDialog::Accepted));
        delete first;
    }
    QCOMPARE(defaultRows(), QString("1:Day 2:Day"));

    ModifyEmployee *second = openEdit();
    // Index 0 is "Not Assigned", which clears Monday.
    weekday(second, 1)->setCurrentIndex(0);
    weekday(second, 2)->setCurrentText("Late");
    weekday(second, 5)->setCurrentText("Late");
    pressOk(second);
    QCOMPARE(second->result(), int(QDialog::Accepted));
    QCOMPARE(defaultRows(), QString("2:Late 5:Late"));
    // Only the two current defaults remain; the earlier Monday and Tuesday rows are not kept.
    QCOMPARE(rowCount("EmployeeShift"), 2);
    delete second;
}

void EmployeeShiftsTest::editFailingRowsRestoresBackup()
{
    storeShift("Day", QTime(8, 0), QTime(17, 0));
    const Shift late = storeShift("Late", QTime(12, 0), QTime(20, 0));
    storeEmployee(QDate::currentDate().addDays(-30));
    {
        ModifyEmployee *first = openEdit();
        weekday(first, 1)->setCurrentText("Day");
        pressOk(first);
        delete first;
    }
    // Only inserts of the Late shift are refused, so Day rows can still be written back.
    execSql("create trigger refuseLate before insert on EmployeeShift when new.ShiftID = " + std::to_string(late.ID)
            + " begin select raise(abort, 'refused'); end");

    ModifyEmployee *dialog = openEdit();
    weekday(dialog, 1)->setCurrentText("Late");
    lineEdit(dialog, "txtFirst")->setText("Adele");
    pressOk(dialog);
    QVERIFY(!errorText(dialog).isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // The whole edit is undone: Monday keeps Day and the first name stays Ada.
    QCOMPARE(defaultRows(), QString("1:Day"));
    QCOMPARE(textOf("select FirstName from Employees"), std::string("Ada")); // the edit stopped
    delete dialog;
}

void EmployeeShiftsTest::editKeepsEveryLocalWeekday_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QTime>("mondaySaved");
    QTest::addColumn<int>("laterDay");
    QTest::addColumn<QTime>("laterSaved");
    // One zone east of UTC and one west of it, each with its own pair of saving times.
    QTest::newRow("east") << QByteArray("Asia/Shanghai") << QTime(7, 30) << 7 << QTime(14, 0);
    QTest::newRow("west") << QByteArray("America/New_York") << QTime(20, 0) << 2 << QTime(10, 0);
}

// Monday's row was saved at one time of day, a later day's row at another,
// the two under the same stored weekday: the editor shows both, and a save
// that touches no shift keeps both.
void EmployeeShiftsTest::editKeepsEveryLocalWeekday()
{
    QFETCH(QByteArray, zone);
    QFETCH(QTime, mondaySaved);
    QFETCH(int, laterDay);
    QFETCH(QTime, laterSaved);
    // The zone applies only while tz is in scope, so the saved row times and the editor's reading
    // of them both use it.
    ScopedTimeZone tz(zone.constData());
    const Shift day = storeShift("Day", QTime(8, 0), QTime(17, 0));
    const Shift late = storeShift("Late", QTime(12, 0), QTime(20, 0));
    storeEmployee(QDate::currentDate().addDays(-30));
    const auto savedRow = [](const Shift &shift, int dayOfWeek, const QDate &date, const QTime &time) {
        EmployeeShift row;
        row.EmployeeID = "E1";
        row.ShiftID = shift.ID;
        row.FromDate = localTm(date, time);
        row.ToDate = row.FromDate;
        row.DayOfWeek = dayOfWeek;
        row.IsDefault = 1;
        row.ShiftName = shift.Name;
        row.StartShift = shift.Start;
        row.EndShift = shift.End;
        return row;
    };
    ShiftManager::assignShifts({savedRow(day, 1, QDate(2026, 1, 7), mondaySaved),
                                savedRow(late, laterDay, QDate(2026, 1, 8), laterSaved)});
    // The rows were given day 1 and laterDay, yet they are stored under one DayOfWeek. The editor
    // must still tell them apart.
    QCOMPARE(intOf("select count(distinct DayOfWeek) from EmployeeShift"), 1);

    ModifyEmployee *dialog = openEdit();
    // Each row still appears under its own day in the editor.
    QCOMPARE(weekday(dialog, 1)->currentText(), QString("Day"));
    QCOMPARE(weekday(dialog, laterDay)->currentText(), QString("Late"));
    // Only the name changes, so the save must leave both shift rows alone.
    lineEdit(dialog, "txtFirst")->setText("Adele");
    pressOk(dialog);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    delete dialog;

    QCOMPARE(textOf("select group_concat(ShiftName, ',') from (select ShiftName from EmployeeShift "
                    "where IsDefault = 1 and Enabled = 0 order by ShiftName)"),
             std::string("Day,Late"));
    std::vector<EmployeeShift> defaults;
    ShiftManager::getDefaultShifts("E1", &defaults);
    QCOMPARE(defaults.size(), std::size_t(2));
    QCOMPARE(defaults.front().DayOfWeek, 1);
    QCOMPARE(defaults.front().ShiftID, day.ID);
}

// The default rows cannot be read while the editor opens: the failure is
// shown, the employee's own department is selected, and a save neither moves
// the employee nor touches the rows it could not read.
void EmployeeShiftsTest::failedLoadKeepsDepartmentAndRows()
{
    storeShift("Day", QTime(8, 0), QTime(17, 0));
    // Alpha is added before Sales, so falling back to the first department would show Alpha and
    // fail the check below.
    for (const char *name : {"Alpha", "Sales"}) {
        Department department;
        department.DeptName = name;
        departmentDB->addDepartment(&department);
    }
    Department sales;
    departmentDB->getDepartmentByName("Sales", &sales);
    storeEmployee(QDate::currentDate().addDays(-30), sales.ID);
    {
        ModifyEmployee *first = openEdit();
        weekday(first, 1)->setCurrentText("Day");
        pressOk(first);
        QCOMPARE(first->result(), int(QDialog::Accepted));
        delete first;
    }

    // The table is hidden only while the dialog loads. Loading the rows fails, but the later save
    // can still reach the table.
    execSql("alter table EmployeeShift rename to EmployeeShiftAway");
    ModifyEmployee *dialog = openEdit();
    execSql("alter table EmployeeShiftAway rename to EmployeeShift");
    QVERIFY(!errorText(dialog).isEmpty());
    QCOMPARE(field<QComboBox>(dialog, "cbDepartment")->currentText(), QString("Sales"));
    // After the failed load, the shift group stays disabled.
    QVERIFY(!field<QWidget>(dialog, "groupBox")->isEnabled());

    // Real key clicks append at the cursor, turning Ada into Adae. They also fire the edit signals
    // that enable OK.
    QTest::keyClicks(lineEdit(dialog, "txtFirst"), "e");
    QVERIFY(field<QPushButton>(dialog, "btOk")->isEnabled());
    pressOk(dialog);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    delete dialog;
    QCOMPARE(textOf("select FirstName from Employees"), std::string("Adae"));
    QCOMPARE(intOf("select DeptID from Employees"), sales.ID);
    // The rows the editor could not read are untouched.
    QCOMPARE(defaultRows(), QString("1:Day"));
}

QTEST_MAIN(EmployeeShiftsTest)
#include "tst_employeeshifts.moc"
