#pragma once

#include <string>
#include <vector>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include "checktableinput.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "rawsql.h"
#include "schedulefixture.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"
#include "ui/schedule/assignmentdialog.h"

// A small company for the assignment dialogs: departments Sales (E1, E2),
// Plant (E3 inactive, E4 who starts on 2025-06-10) and Empty; everybody else
// started in 2020. June 2025: the 2nd is a Monday.
inline void storeAssignmentCompany()
{
    execSql("insert into Departments(ID, DeptName) values(1, 'Sales'), (2, 'Plant'), (3, 'Empty')");
    const char *rows[][5] = {
        {"E1", "Anna", "Berg", "1", "1"},
        {"E2", "Bert", "Cole", "1", "1"},
        {"E3", "Cleo", "Dunn", "0", "2"},
        {"E4", "Dirk", "Eck", "1", "2"},
    };
    for (const auto &row : rows) {
        const std::string started = std::string(row[0]) == "E4" ? "2025-06-10 00:00:00" : "2020-01-01 00:00:00";
        execSql(std::string("insert into Employees(EmployeeID, FirstName, LastName, IsActive, DeptID, StartedDay) "
                            "values('")
                + row[0] + "', '" + row[1] + "', '" + row[2] + "', " + row[3] + ", " + row[4] + ", '" + started
                + "')");
    }
}

// Active employees E5, E6, ... in no department, up to total in the company:
// the dialogs let events run once for each row of their employee table.
inline void storeEmployeesUpTo(int total)
{
    for (int number = 5; number <= total; ++number) {
        const std::string id = "E" + std::to_string(number);
        execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive, DeptID, StartedDay) values('"
                + id + "', 'Extra', '" + id + "', 1, 0, '2020-01-01 00:00:00')");
    }
}

// The texts of a table's column, top to bottom.
inline QStringList columnTexts(const QTableView *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, column).data().toString();
    return texts;
}

inline QString dayText(const struct tm &t)
{
    return tmText(t).left(10);
}

// Every dated shift row of the employees, read back through the manager in
// local time, as "E1 Day w1 2025-06-02..2025-06-30", sorted.
inline QStringList storedShiftRows(const std::vector<std::string> &employees = {"E1", "E2", "E3", "E4"})
{
    QStringList rows;
    for (const std::string &employee : employees) {
        std::vector<EmployeeShift> own;
        ShiftManager::getDatedShiftAssignments(employee, &own, makeTm(2000, 1, 1), makeTm(2040, 1, 1), false);
        for (const EmployeeShift &row : own)
            rows << QString("%1 %2 w%3 %4..%5%6")
                        .arg(QString::fromStdString(row.EmployeeID), QString::fromStdString(row.ShiftName))
                        .arg(row.DayOfWeek)
                        .arg(dayText(row.FromDate), dayText(row.ToDate), row.IsDefault ? " default" : "");
    }
    rows.sort();
    return rows;
}

// The same for the absence-kind rows.
inline QStringList storedExceptionRows(const std::vector<std::string> &employees = {"E1", "E2", "E3", "E4"})
{
    QStringList rows;
    for (const std::string &employee : employees) {
        std::vector<EmployeeException> own;
        ExceptionManager::getExceptionAssignments(employee, &own, makeTm(2000, 1, 1), makeTm(2040, 1, 1));
        for (const EmployeeException &row : own)
            rows << QString("%1 %2 w%3 %4..%5")
                        .arg(QString::fromStdString(row.EmployeeID), QString::fromStdString(row.ExceptionName))
                        .arg(row.DayOfWeek)
                        .arg(dayText(row.FromDate), dayText(row.ToDate));
    }
    rows.sort();
    return rows;
}

// Drives the employee choice and the period of an assignment dialog.
struct ChoiceDriver {
    QDialog *dialog;

    void setPeriod(QDate first, QDate last) const
    {
        child<QDateTimeEdit>(dialog, "detEnd")->setDate(last);
        child<QDateTimeEdit>(dialog, "detStart")->setDate(first);
    }
    // Checks the rows of a check table whose label contains one of texts, by
    // a click on the label as a user does.
    void checkRows(const char *table, const QStringList &texts) const
    {
        auto *view = child<QTableView>(dialog, table);
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex label = view->model()->index(row, 1);
            for (const QString &text : texts) {
                if (label.data().toString().contains(text))
                    emit view->clicked(label);
            }
        }
    }
    // "all", "select:E1,E2" or "dep:Sales,Plant" (an empty list checks none).
    void choose(const QString &mode) const
    {
        const QString kind = mode.section(':', 0, 0);
        const QStringList names = mode.section(':', 1).split(',', Qt::SkipEmptyParts);
        if (kind == "all") {
            child<QRadioButton>(dialog, "radAll")->setChecked(true);
        } else if (kind == "select") {
            child<QRadioButton>(dialog, "radSelect")->setChecked(true);
            checkRows("tblEmp", names);
        } else {
            child<QRadioButton>(dialog, "radDep")->setChecked(true);
            checkRows("tblDepartment", names);
        }
    }
    // Days as "all" or "1,3" (Monday, Wednesday).
    void setWeekdays(const QString &days) const
    {
        const char *boxes[] = {"chkMon", "chkTue", "chkWed", "chkThu", "chkFri", "chkSat", "chkSun"};
        if (days == "all") {
            child<QCheckBox>(dialog, "chkAll")->setChecked(true);
            return;
        }
        child<QCheckBox>(dialog, "chkAll")->setChecked(false);
        for (int day = 0; day < 7; ++day)
            child<QCheckBox>(dialog, boxes[day])->setChecked(days.split(',').contains(QString::number(day + 1)));
    }
    // Takes steps (as doCheckTableSteps does) in a check table and its filter.
    void doSteps(const char *table, const QStringList &steps) const
    {
        const bool employees = qstrcmp(table, "tblEmp") == 0;
        doCheckTableSteps(child<QTableView>(dialog, table),
                          child<QLineEdit>(dialog, employees ? "txtFilterEmployee" : "txtFilterDepartment"), steps);
    }
    QString message() const { return child<QLabel>(dialog, "lblError")->text(); }
    bool messageIsError() const
    {
        return child<QLabel>(dialog, "lblError")->styleSheet().contains("#a32a2a");
    }
};

// A table model of the kinds the page shows: ID in column 0, name in 1.
inline QStandardItemModel *idNameModel(QObject *parent, const QList<std::pair<int, QString>> &rows, int columns)
{
    auto *model = new QStandardItemModel(int(rows.size()), columns, parent);
    for (int row = 0; row < rows.size(); ++row) {
        model->setItem(row, 0, new QStandardItem(QString::number(rows[row].first)));
        model->setItem(row, 1, new QStandardItem(rows[row].second));
    }
    return model;
}

// Chooses "Selection" (tblEmp) or "Department" (tblDepartment) by a click
// and takes steps there (as doCheckTableSteps does); Monday 2025-06-02 with
// Monday checked and the list row listedId selected, then Apply Changes and
// the job's end.
inline void applyToggledChoice(AssignmentDialog *dialog, const char *listTable, const QString &listedId,
                               const char *table, const QStringList &steps)
{
    QVERIFY(showActive(dialog));
    const ChoiceDriver driver{dialog};
    driver.setPeriod(QDate(2025, 6, 2), QDate(2025, 6, 2));
    driver.setWeekdays("1");
    selectRows(child<QTableView>(dialog, listTable), {listedId});
    child<QRadioButton>(dialog, qstrcmp(table, "tblEmp") == 0 ? "radSelect" : "radDep")->click();
    driver.doSteps(table, steps);
    if (QTest::currentTestFailed())
        return;
    auto *apply = child<QPushButton>(dialog, "btApplyChanges");
    QVERIFY(apply->isEnabled());
    apply->click();
    QTRY_VERIFY(!dialog->isJobRunning());
}

// The rows of a test through applyToggledChoice: the table, the steps taken
// there, and the outcome: the employees given rows ("E1,E2") or the message
// refusing the choice. Employees: E1, E2, E4; departments: Empty, Plant, Sales.
inline void addToggledChoiceRows()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("outcome");

    const QString noEmployee = "Please select at least one employee to assign!";
    const QString noDepartment = "Please select at least one department to assign!";
    for (const QString by : {"space", "label", "box"}) {
        const QByteArray how = by.toLatin1();
        QTest::addRow("E2 ticked by %s", how.data()) << "tblEmp" << toggleSteps(by, {"(E2)"}) << "E2";
        QTest::addRow("E1 and E2 ticked, E1 unticked by %s", how.data())
            << "tblEmp" << toggleSteps(by, {"(E1)", "(E2)", "(E1)"}) << "E2";
        QTest::addRow("E2 ticked and unticked by %s", how.data())
            << "tblEmp" << toggleSteps(by, {"(E2)", "(E2)"}) << noEmployee;
        QTest::addRow("Sales ticked by %s", how.data()) << "tblDepartment" << toggleSteps(by, {"Sales"})
                                                        << "E1,E2";
        QTest::addRow("Sales ticked and unticked by %s", how.data())
            << "tblDepartment" << toggleSteps(by, {"Sales", "Sales"}) << noDepartment;
    }
    for (const KeyWay &way : keyWays("E1", "E2", {"Down"}, "Bert"))
        QTest::newRow(qPrintable(way.name)) << "tblEmp" << way.steps << (way.bothTicked ? "E1,E2" : "E1");
    // Empty has nobody: Empty's box alone is refused.
    const QString nobodyInEmpty = "There is no any employee who in selected department.";
    for (const KeyWay &way : keyWays("Empty", "Sales", {"Down", "Down"}, "Sales"))
        QTest::newRow(qPrintable(way.name))
            << "tblDepartment" << way.steps << (way.bothTicked ? "E1,E2" : nobodyInEmpty);
}

// Checks what a row of addToggledChoiceRows left: stored holds the rows of
// the named shift or absence kind on 2025-06-02 for its employees, or
// nothing, with its message in red; table's rows are painted by their boxes.
inline void checkToggledChoiceOutcome(AssignmentDialog *dialog, const char *table, const QString &outcome,
                                      const QString &name, const QStringList &stored)
{
    QStringList expected;
    // A message has blanks, a list of employees none.
    if (outcome.contains(' ')) {
        const ChoiceDriver driver{dialog};
        QCOMPARE(driver.message(), outcome);
        QVERIFY(driver.messageIsError());
    } else {
        for (const QString &employee : outcome.split(','))
            expected << employee + " " + name + " w1 2025-06-02..2025-06-02";
    }
    QCOMPARE(stored, expected);
    QVERIFY(rowsPaintedByBox(child<QTableView>(dialog, table), QColor(227, 227, 225), QColor(Qt::white)));
}
