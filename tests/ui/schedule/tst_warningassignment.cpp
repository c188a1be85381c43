/*
 * Checks the two warning dialogs shown when an assignment clashes with another: the shift dialog
 * and the exception dialog. Each is built from a parent and a vector of clashing rows. The tests
 * read back the message label and the detail table's model, and for the shift dialog also the
 * detail button's toggle and the result of Continue. The shift dialog needs a database because a
 * shift row carries only its shift's ID.
 */
#include <QTest>

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "schedulefixture.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/schedule/warningassignment.h"
#include "ui/schedule/warningexceptionassignment.h"

namespace {

// Covers June from the 2nd. The end is stamped 23:59:59 on the 30th, so the last day counts in
// full, and the dialog shows it as 06/30/2025.
EmployeeShift shiftRow(const std::string &employeeId, int shiftId)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = shiftId;
    row.FromDate = makeTm(2025, 6, 2);
    row.ToDate = makeTm(2025, 6, 30, 23, 59, 59);
    return row;
}

// One-day Leave row on 2 June. Unlike the shift row, it names its kind directly instead of giving
// an ID.
EmployeeException exceptionRow(const std::string &employeeId)
{
    EmployeeException row;
    row.EmployeeID = employeeId;
    row.ExceptionName = "Leave";
    row.FromDate = makeTm(2025, 6, 2);
    row.ToDate = makeTm(2025, 6, 2, 23, 59, 59);
    return row;
}

// Both messages end with these, after the who-part that the row count chooses.
const QString shiftSuffix = ". Another shift has been assigned to them. Do you want to continue?";
const QString exceptionSuffix =
    ". Another exception has been assigned to them. Do you want to continue?";

} // namespace

class WarningAssignmentTest : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void emptyListShowsNothing();
    void detailToggles();
};

void WarningAssignmentTest::messages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("who");
    QTest::newRow("one row") << 1 << "this employee";
    // Rows are counted, not employees.
    QTest::newRow("two rows of one employee") << 2 << "some employees";
}

void WarningAssignmentTest::messages()
{
    QFETCH(int, rows);
    QFETCH(QString, who);
    TestDatabase db;
    QVERIFY(db.isValid());
    const Shift day = storeShift(makeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
    // The count is made of copies of one row. Column 1 shows "Day", which can only come from the
    // stored shift that the row's ID points to. Column 3 shows the end date.
    WarningAssignment shifts(nullptr, std::vector<EmployeeShift>(rows, shiftRow("E1", day.ID)));
    QCOMPARE(shifts.findChild<QLabel *>("lblMessage")->text(),
             "Cannot assign this shift for " + who + shiftSuffix);
    QCOMPARE(shifts.findChild<QTableView *>("tblShift")->model()->rowCount(), rows);
    QCOMPARE(shifts.findChild<QTableView *>("tblShift")->model()->index(0, 1).data().toString(),
             QString("Day"));
    QCOMPARE(shifts.findChild<QTableView *>("tblShift")->model()->index(0, 3).data().toString(),
             QString("06/30/2025"));

    WarningExceptionAssignment absences(nullptr,
                                        std::vector<EmployeeException>(rows, exceptionRow("E1")));
    QCOMPARE(absences.findChild<QLabel *>("lblMessage")->text(),
             "Cannot assign this exception for " + who + exceptionSuffix);
    QAbstractItemModel *model = absences.findChild<QTableView *>("tblException")->model();
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->index(0, 1).data().toString(), QString("Leave"));
    QCOMPARE(model->index(0, 2).data().toString(), QString("06/02/2025"));
}

void WarningAssignmentTest::emptyListShowsNothing()
{
    // With no rows, the message stays empty and the table gets no model at all, not an empty one.
    WarningAssignment dialog(nullptr, {});
    QVERIFY(dialog.findChild<QLabel *>("lblMessage")->text().isEmpty());
    QVERIFY(!dialog.findChild<QTableView *>("tblShift")->model());
}

void WarningAssignmentTest::detailToggles()
{
    // The table starts hidden. Each click on the detail button flips the table and the button's
    // label. Continue then accepts the dialog.
    WarningAssignment dialog(nullptr, {shiftRow("E1", 1)});
    dialog.show();
    auto *table = dialog.findChild<QTableView *>("tblShift");
    auto *detail = dialog.findChild<QPushButton *>("btDetail");
    QVERIFY(table->isHidden());
    detail->click();
    QVERIFY(!table->isHidden());
    QCOMPARE(detail->text(), QString("&Hide Detail"));
    detail->click();
    QVERIFY(table->isHidden());
    QCOMPARE(detail->text(), QString("&View Detail"));
    dialog.findChild<QPushButton *>("btContinue")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(WarningAssignmentTest)
#include "tst_warningassignment.moc"
