#pragma once

#include <map>
#include <memory>
#include <string>

#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/attendanceevent.h"
#include "editorfixture.h"
#include "storage/eventstorage.h"
#include "ui/people/employeelist.h"

// What the employees page tests share: rows put in place with SQL, the
// page over the main window's status map, and its table read as texts.

// An employee row; dates as stored (UTC text).
inline void insertEmployee(const std::string &id, const std::string &first, int deptId, int isActive = 1,
                           const std::string &birthday = "1980-05-05 12:00:00",
                           const std::string &started = "2020-03-02 12:00:00")
{
    execSql("insert into Employees (EmployeeID, FirstName, LastName, Birthday, StartedDay, IsActive, DeptID, "
            "UsePassw, IsWorking) values ('" + id + "', '" + first + "', 'Ek', '" + birthday + "', '" + started +
            "', " + std::to_string(isActive) + ", " + std::to_string(deptId) + ", 0, 0)");
}

inline int insertDepartment(const std::string &name)
{
    execSql("insert into Departments (DeptName, Description) values ('" + name + "', '')");
    return intOf("select ID from Departments where DeptName = '" + name + "'");
}

// E1 "Ann", started 40 days ago, with an IN 35 days ago: an edit that
// moves her start date later removes that IN.
inline void insertAnnWithAnOldIn()
{
    insertEmployee("E1", "Ann", 0, 1, "1980-05-05 12:00:00",
                   QDate::currentDate().addDays(-40).toString("yyyy-MM-dd").toStdString() + " 12:00:00");
    AttendanceEvent in;
    in.EventTime = localTm(QDate::currentDate().addDays(-35), QTime(8, 0));
    in.EventType = VKR_EVENT_IN;
    in.EmployeeID = "E1";
    insertEventWithLock(&in);
}

// An event an hour ago (type 0 IN, 1 OUT).
inline void insertEvent(const std::string &id, int type)
{
    execSql("insert into Events (EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
            "values (datetime('now', '-1 hour'), " + std::to_string(type) + ", 'h" + id + "', '" + id +
            "', 0, 'x', 'Other', 1)");
}

// Answers the add dialog with E9, "Eve Ek", and OK.
inline void addEve(QWidget *dialog)
{
    lineEdit(dialog, "txtId")->setText("E9");
    lineEdit(dialog, "txtFirst")->setText("Eve");
    lineEdit(dialog, "txtLast")->setText("Ek");
    pressOk(dialog);
}

struct EmployeePage
{
    EmployeePage()
    {
        page = std::make_unique<EmployeeList>(nullptr, nullptr, nullptr, nullptr, &statusMap);
        page->resize(780, 420);
    }

    // As the main window does when it shows the frame.
    void showFrame()
    {
        page->reloadEmployeeStatus();
        page->updateEmployeeList();
    }

    QTableView *table() const { return page->findChild<QTableView *>("tblEmployeeList"); }
    QPushButton *button(const char *name) const { return page->findChild<QPushButton *>(name); }
    QStandardItemModel *model() const { return page->employeeModel(); }

    // The row showing the employee, -1 when none.
    int rowOf(const QString &id) const
    {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->item(row, 0)->text() == id)
                return row;
        return -1;
    }
    QString cell(const QString &id, int column) const
    {
        const int row = rowOf(id);
        return row < 0 ? QString("<no row>") : model()->item(row, column)->text();
    }
    // IDs in the order the table shows them.
    QStringList shownIds() const
    {
        QStringList ids;
        for (int row = 0; row < model()->rowCount(); ++row)
            ids << model()->item(row, 0)->text();
        return ids;
    }
    void selectIds(const QStringList &ids)
    {
        table()->clearSelection();
        for (const QString &id : ids) {
            const int row = rowOf(id);
            QVERIFY2(row >= 0, qPrintable(id));
            table()->selectionModel()->select(model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    std::map<std::string, int> statusMap;
    std::unique_ptr<EmployeeList> page;
};
