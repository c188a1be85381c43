#include <QTest>

#include <memory>

#include <QPushButton>

#include "core/metatypes.h"
#include "editorfixture.h"
#include "scopedtimezone.h"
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
    void weekdayChangeStoredInOneStep_data();
    void weekdayChangeStoredInOneStep();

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

QTEST_MAIN(EmployeeEditMeanwhileTest)
#include "tst_employeeeditmeanwhile.moc"
