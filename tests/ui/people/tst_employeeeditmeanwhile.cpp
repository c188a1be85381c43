#include <QTest>

#include <memory>

#include <QCheckBox>
#include <QPushButton>

#include "core/attendanceevent.h"
#include "core/hash.h"
#include "core/metatypes.h"
#include "editorfixture.h"
#include "otherprogram.h"
#include "scopedtimezone.h"
#include "storage/eventstorage.h"
#include "testdatabase.h"

namespace {

// Another program's write between the editor's opening and its OK: plain
// statements on the same file.
const char otherDefaultRow[] =
    "insert into EmployeeShift(EmployeeID, ShiftID, FromDate, ToDate, DayOfWeek, Enabled, IsDefault, "
    "ShiftName, EmployeeName, StartShift, EndShift, DepartmentName) "
    "select 'E1', ID, '2025-03-04 10:00:00', '2025-03-04 10:00:00', 2, 0, 1, Name, 'Ada Lind', Start, End, "
    "'Other' from Shifts where Name = 'Night'";

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void clickOk(QWidget *dialog)
{
    auto *ok = field<QPushButton>(dialog, "btOk");
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
}

std::string digestOf(const std::string &password)
{
    std::string digest;
    hashString(password, std::string(), digest);
    return digest;
}

// Types text into the field, then Tab leaves it as a person would.
void typeAndLeave(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Department "Sales", the only one; its ID.
int storeSales()
{
    Department department;
    department.DeptName = "Sales";
    departmentDB->addDepartment(&department);
    return intOf("select ID from Departments where DeptName = 'Sales'");
}

} // namespace

// The employee editor's OK while another program writes the same employee:
// what the user did not change stays as the other program left it, and a
// row that is no longer the one shown is not written at all.
class EmployeeEditMeanwhileTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keepsWhatTheUserDidNotChange_data();
    void keepsWhatTheUserDidNotChange();
    void refusedOverAnotherRow_data();
    void refusedOverAnotherRow();
    void weekdayChangeRefusedOverNewDefaultRow();
    void weekdayChangeRefusedOverChangedShift_data();
    void weekdayChangeRefusedOverChangedShift();
    void weekdayChangeStoredInOneStep_data();
    void weekdayChangeStoredInOneStep();
    void failedStepLeavesRetry_data();
    void failedStepLeavesRetry();
    void chosenDepartmentGoneMeanwhile_data();
    void chosenDepartmentGoneMeanwhile();
    void unreadDepartmentListKeepsDepartment();
    void addedWeekdayShiftGoneMeanwhile_data();
    void addedWeekdayShiftGoneMeanwhile();

private:
    std::unique_ptr<ModifyEmployee> openEdit();

    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
    Shift m_day;
    Shift m_night;
    Employee m_stored;
};

void EmployeeEditMeanwhileTest::initTestCase()
{
    prepareEditorTests();
}

// E1 "Ada Lind" with a default Day shift on Mondays.
void EmployeeEditMeanwhileTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_panels = new FakeCapturePanels(bothIrises());
    m_day = storeShift("Day", QTime(8, 0), QTime(17, 0));
    m_night = storeShift("Night", QTime(22, 0), QTime(6, 0));
    storeEmployee(QDate::currentDate().addDays(-30));
    EmployeeShift monday;
    monday.EmployeeID = "E1";
    monday.ShiftID = m_day.ID;
    monday.FromDate = localTm(QDate(2025, 3, 3), QTime(10, 0));
    monday.ToDate = monday.FromDate;
    monday.DayOfWeek = 1;
    monday.IsDefault = 1;
    monday.ShiftName = "Day";
    monday.StartShift = m_day.Start;
    monday.EndShift = m_day.End;
    ShiftManager::assignShifts({monday});
}

void EmployeeEditMeanwhileTest::cleanup()
{
    delete m_panels;
    delete m_db;
}

std::unique_ptr<ModifyEmployee> EmployeeEditMeanwhileTest::openEdit()
{
    employeeDB->getEmployee("E1", &m_stored);
    auto dialog = std::make_unique<ModifyEmployee>(nullptr, "Edit Employee", false, &m_stored);
    dialog->show();
    return dialog;
}

void EmployeeEditMeanwhileTest::keepsWhatTheUserDidNotChange_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    QTest::newRow("another field") << "update Employees set Email = 'ada@new.example' where EmployeeID = 'E1'"
                                   << "select Email from Employees" << "ada@new.example";
    QTest::newRow("the other name") << "update Employees set LastName = 'Lund' where EmployeeID = 'E1'"
                                    << "select FirstName || ' ' || LastName from Employees" << "Adele Lund";
    QTest::newRow("a new default shift") << otherDefaultRow
                                         << "select group_concat(DayOfWeek || ShiftName, ' ') from "
                                            "(select * from EmployeeShift where IsDefault = 1 order by DayOfWeek)"
                                         << "1Day 2Night";
    QTest::newRow("a new photo") << "insert or replace into Avatars(EmployeeID, Data) values('E1', x'0102A0')"
                                 << "select hex(Data) from Avatars where EmployeeID = 'E1'" << "0102A0";
    QTest::newRow("the check-in state") << "update Employees set IsWorking = 7 where EmployeeID = 'E1'"
                                        << "select IsWorking from Employees" << "0";
}

// The user changes the first name only; the other program's write stays.
// The check-in state is the one the events give (no events: OUT).
void EmployeeEditMeanwhileTest::keepsWhatTheUserDidNotChange()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, check);
    QFETCH(QString, expected);

    auto dialog = openEdit();
    typeInto(lineEdit(dialog.get(), "txtFirst"), "Adele");
    execSql(meanwhile.toStdString());
    clickOk(dialog.get());

    QCOMPARE(errorText(dialog.get()), QString());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(textOf("select FirstName from Employees"), std::string("Adele"));
    QCOMPARE(QString::fromStdString(textOf(check.toStdString())), expected);
}

void EmployeeEditMeanwhileTest::refusedOverAnotherRow_data()
{
    QTest::addColumn<QString>("meanwhile");

    QTest::newRow("deleted and added again")
        << "delete from Employees where EmployeeID = 'E1'; "
           "insert into Employees(EmployeeID, FirstName, LastName, Birthday, StartedDay, IsActive, DeptID, "
           "UsePassw, IsWorking) values('E1', 'Bea', 'Berg', '1990-01-01 00:00:00', '2020-01-01 00:00:00', 1, 0, "
           "0, 0)";
    QTest::newRow("the same field changed") << "update Employees set FirstName = 'Bea' where EmployeeID = 'E1'";
}

// The stored row is no longer the one the editor shows: OK writes nothing,
// closes the editor and tells the page.
void EmployeeEditMeanwhileTest::refusedOverAnotherRow()
{
    QFETCH(QString, meanwhile);

    auto dialog = openEdit();
    typeInto(lineEdit(dialog.get(), "txtFirst"), "Adele");
    typeInto(lineEdit(dialog.get(), "txtEmail"), "adele@example.com");
    for (const QString &statement : meanwhile.split("; "))
        execSql(statement.toStdString());
    const std::string before = textOf("select group_concat(FirstName || '/' || ifnull(Email, '-')) from Employees");
    clickOk(dialog.get());

    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(textOf("select group_concat(FirstName || '/' || ifnull(Email, '-')) from Employees"), before);
    QCOMPARE(textOf("select FirstName from Employees"), std::string("Bea"));
}

// The user moves Monday to Night while another program stores a Tuesday
// row: replacing the rows the editor read would delete it, so nothing is
// written.
void EmployeeEditMeanwhileTest::weekdayChangeRefusedOverNewDefaultRow()
{
    auto dialog = openEdit();
    QComboBox *monday = weekday(dialog.get(), 1);
    monday->setFocus();
    QTest::keyClick(monday, Qt::Key_Down); // Day -> Night
    QCOMPARE(monday->currentText(), QString("Night"));
    execSql(otherDefaultRow);
    clickOk(dialog.get());

    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(textOf("select group_concat(DayOfWeek || ShiftName, ' ') from "
                    "(select * from EmployeeShift where IsDefault = 1 order by DayOfWeek)"),
             std::string("1Day 2Night"));
    QCOMPARE(textOf("select FirstName from Employees"), std::string("Ada"));
}

void EmployeeEditMeanwhileTest::weekdayChangeRefusedOverChangedShift_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("deleted") << "delete from Shifts where Name = 'Night'";
    QTest::newRow("renamed") << "update Shifts set Name = 'Late' where Name = 'Night'";
}

// The user picks Night from the list while another program deletes or
// renames it: no default row names a shift that is not stored as shown.
void EmployeeEditMeanwhileTest::weekdayChangeRefusedOverChangedShift()
{
    QFETCH(QString, meanwhile);
    auto dialog = openEdit();
    QComboBox *monday = weekday(dialog.get(), 1);
    monday->setFocus();
    QTest::keyClick(monday, Qt::Key_Down); // Day -> Night
    QCOMPARE(monday->currentText(), QString("Night"));
    OtherProgram other(m_db->path());
    other.exec(meanwhile.toStdString());
    clickOk(dialog.get());

    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(dialog->changedMeanwhile());
    QCOMPARE(textOf("select group_concat(DayOfWeek || ShiftName, ' ') from EmployeeShift"), std::string("1Day"));
}

void EmployeeEditMeanwhileTest::weekdayChangeStoredInOneStep_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east") << QByteArray("Pacific/Auckland");
    QTest::newRow("west") << QByteArray("America/Los_Angeles");
}

// Alone, a changed weekday still replaces the rows as before, with the row
// and the name in one save.
void EmployeeEditMeanwhileTest::weekdayChangeStoredInOneStep()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone timeZone(zone.constData());
    auto dialog = openEdit();
    QComboBox *monday = weekday(dialog.get(), 1);
    QCOMPARE(monday->currentText(), QString("Day"));
    monday->setFocus();
    QTest::keyClick(monday, Qt::Key_Down);
    typeInto(lineEdit(dialog.get(), "txtLast"), "Lund");
    clickOk(dialog.get());

    QCOMPARE(errorText(dialog.get()), QString());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(textOf("select group_concat(ShiftName || '/' || EmployeeName) from EmployeeShift"),
             std::string("Night/Ada Lund"));
    QCOMPARE(textOf("select LastName from Employees"), std::string("Lund"));
    employeeDB->getEmployee("E1", &m_stored);
    auto reopened = openEdit();
    QCOMPARE(weekday(reopened.get(), 1)->currentText(), QString("Night"));
}

void EmployeeEditMeanwhileTest::failedStepLeavesRetry_data()
{
    QTest::addColumn<QString>("failOnce");
    QTest::addColumn<bool>("rowStoredFirst");
    QTest::newRow("password write")
        << "create trigger failOnce before update of Password on Employees begin select raise(abort, 'busy'); end"
        << false;
    QTest::newRow("event names")
        << "create trigger failOnce before update of EmployeeName on Events begin select raise(abort, 'busy'); end"
        << false;
    // The gallery is no part of the file's transaction: the row is stored.
    QTest::newRow("camera gallery") << QString() << true;
}

// A new last name and password, a step failing once: nothing half-stored
// keeps the second OK from finishing the save.
void EmployeeEditMeanwhileTest::failedStepLeavesRetry()
{
    QFETCH(QString, failOnce);
    QFETCH(bool, rowStoredFirst);
    AttendanceEvent event;
    event.EventTime = localTm(QDate::currentDate().addDays(-2), QTime(9, 0));
    event.EmployeeID = "E1";
    event.EmployeeName = "Ada Lind";
    event.DeptName = "Other";
    insertEventWithLock(&event);

    auto dialog = openEdit();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    typeInto(lineEdit(dialog.get(), "txtLast"), "Lund");
    QTest::mouseClick(field<QCheckBox>(dialog.get(), "chkUsePass"), Qt::LeftButton,
                      {}, QPoint(4, field<QCheckBox>(dialog.get(), "chkUsePass")->height() / 2));
    QVERIFY(field<QCheckBox>(dialog.get(), "chkUsePass")->isChecked());
    typeAndLeave(lineEdit(dialog.get(), "txtPass"), "wxyz");
    typeAndLeave(lineEdit(dialog.get(), "txtConfirmPass"), "wxyz");
    if (failOnce.isEmpty())
        m_panels->gallery.refuseEnrolment(1);
    else
        execSql(failOnce.toStdString());
    clickOk(dialog.get());

    QVERIFY(!errorText(dialog.get()).isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->changedMeanwhile());
    if (!rowStoredFirst) {
        QCOMPARE(textOf("select LastName || '/' || ifnull(Password, '') from Employees"), std::string("Lind/"));
        QCOMPARE(textOf("select EmployeeName from Events"), std::string("Ada Lind"));
    }
    if (!failOnce.isEmpty())
        execSql("drop trigger failOnce");
    clickOk(dialog.get());

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(textOf("select LastName from Employees"), std::string("Lund"));
    QCOMPARE(textOf("select Password from Employees"), digestOf("wxyz"));
    QCOMPARE(textOf("select EmployeeName from Events"), std::string("Ada Lund"));
    QVERIFY(!m_panels->gallery.enrollees.empty());
}

void EmployeeEditMeanwhileTest::chosenDepartmentGoneMeanwhile_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("adding");
    // The freed ID goes to the next new department.
    const QString replaced = "delete from Departments where DeptName = 'Sales'; "
                             "insert into Departments(DeptName) values('Legal')";
    const QString renamed = "update Departments set DeptName = 'Field Sales' where DeptName = 'Sales'";
    QTest::newRow("edit, deleted and ID taken") << replaced << false;
    QTest::newRow("edit, renamed") << renamed << false;
    QTest::newRow("add, deleted and ID taken") << replaced << true;
    QTest::newRow("add, renamed") << renamed << true;
}

// The department chosen in the combo is no longer the one stored under its
// ID: nothing is written and the page is told.
void EmployeeEditMeanwhileTest::chosenDepartmentGoneMeanwhile()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, adding);
    const int sales = storeSales();
    const std::string before = textOf("select group_concat(EmployeeID || '/' || DeptID) from Employees");

    std::unique_ptr<ModifyEmployee> dialog;
    Employee fresh;
    if (adding) {
        dialog = std::make_unique<ModifyEmployee>(nullptr, "Add Employee", true, &fresh);
        dialog->show();
        typeInto(lineEdit(dialog.get(), "txtId"), "E2");
        typeInto(lineEdit(dialog.get(), "txtFirst"), "Bo");
        typeInto(lineEdit(dialog.get(), "txtLast"), "Ek");
    } else {
        dialog = openEdit();
    }
    QComboBox *department = field<QComboBox>(dialog.get(), "cbDepartment");
    department->setFocus();
    QTest::keyClick(department, Qt::Key_Home); // Sales, the first
    QCOMPARE(department->currentText(), QString("Sales"));
    OtherProgram other(m_db->path());
    for (const QString &statement : meanwhile.split("; "))
        other.exec(statement.toStdString());
    QCOMPARE(intOf("select count(*) from Departments where ID = " + std::to_string(sales)), 1);
    clickOk(dialog.get());

    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(dialog->changedMeanwhile());
    QCOMPARE(textOf("select group_concat(EmployeeID || '/' || DeptID) from Employees"), before);
}

// The department list cannot be read while the editor opens: a save of
// another field keeps the employee in the stored department.
void EmployeeEditMeanwhileTest::unreadDepartmentListKeepsDepartment()
{
    const int sales = storeSales();
    execSql("update Employees set DeptID = " + std::to_string(sales));
    OtherProgram other(m_db->path());
    other.exec("alter table Departments rename to DepartmentsAway");
    auto dialog = openEdit();
    other.exec("alter table DepartmentsAway rename to Departments");
    QCOMPARE(field<QComboBox>(dialog.get(), "cbDepartment")->count(), 0);
    typeInto(lineEdit(dialog.get(), "txtFirst"), "Adele");
    clickOk(dialog.get());

    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(textOf("select FirstName || '/' || DeptID from Employees"), "Adele/" + std::to_string(sales));
}

void EmployeeEditMeanwhileTest::addedWeekdayShiftGoneMeanwhile_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("deleted") << "delete from Shifts where Name = 'Night'";
    QTest::newRow("renamed") << "update Shifts set Name = 'Late' where Name = 'Night'";
}

// Add Employee with Night picked for Monday while another program deletes or
// renames it: no employee is stored, and no default row names that shift.
void EmployeeEditMeanwhileTest::addedWeekdayShiftGoneMeanwhile()
{
    QFETCH(QString, meanwhile);
    Employee fresh;
    ModifyEmployee dialog(nullptr, "Add Employee", true, &fresh);
    dialog.show();
    typeInto(lineEdit(&dialog, "txtId"), "E2");
    typeInto(lineEdit(&dialog, "txtFirst"), "Bo");
    typeInto(lineEdit(&dialog, "txtLast"), "Ek");
    QComboBox *monday = weekday(&dialog, 1);
    monday->setFocus();
    QTest::keyClick(monday, Qt::Key_End);
    QCOMPARE(monday->currentText(), QString("Night"));
    OtherProgram other(m_db->path());
    other.exec(meanwhile.toStdString());
    clickOk(&dialog);

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.changedMeanwhile());
    QCOMPARE(intOf("select count(*) from Employees where EmployeeID = 'E2'"), 0);
    QCOMPARE(intOf("select count(*) from EmployeeShift where EmployeeID = 'E2'"), 0);
}

QTEST_MAIN(EmployeeEditMeanwhileTest)
#include "tst_employeeeditmeanwhile.moc"
