/*
 * Helpers for the bulletin board tests. They put a fixed set of departments and employees into the
 * test database with raw SQL, store and read bulletins through the bulletin data service, and read
 * the chosen-employee links straight from the EmployeeBulletin table. The refuse helpers add
 * SQLite triggers that abort a delete or an update of one bulletin ID, so tests can reach the
 * page's database-failure paths. Call them in this order: open the database, add the company, then
 * store bulletins.
 */
#pragma once

#include <QTest>

#include <string>
#include <vector>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

#include "checktableinput.h"
#include "core/bulletin.h"
#include "core/timehelpers.h"
#include "rawsql.h"
#include "services/datainterfaces.h"
#include "services/ibulletindb.h"
#include "storage/databaseopening.h"
#include "testdatabase.h"
#include "widgetlookup.h"

// A small company for the bulletin tests: Sales (ID 1) with Ann and Bo,
// Stock (ID 2) with Cy, and Dee without a department.

// The chosen employees of a bulletin load from an opened database only.
inline void openBulletinDatabase(const TestDatabase &db)
{
    openDatabase(db.path());
}

inline void addBulletinCompany()
{
    execSql("INSERT INTO Departments (ID, DeptName, Description) VALUES (1, 'Sales', ''), (2, 'Stock', '')");
    execSql("INSERT INTO Employees (EmployeeID, FirstName, LastName, IsActive, DeptID, UsePassw, IsWorking) VALUES "
            "('E1', 'Ann', 'Ek', 1, 1, 0, 0), ('E2', 'Bo', 'Berg', 1, 1, 0, 0), ('E3', 'Cy', 'Cole', 1, 2, 0, 0), "
            "('E4', 'Dee', 'Dahl', 1, 0, 0, 0)");
}

// Only the ID is set. That is all setTargetEmployees needs here, and storedTargets later reads
// back only EmployeeID.
inline Employee employeeWithId(const std::string &id)
{
    Employee employee;
    employee.EmployeeID = id;
    return employee;
}

inline tm localDay(const QDate &date, const QTime &time)
{
    // Goes through QDateTime in the local zone, so stored days match what QDate::currentDate shows
    // on the board.
    return qDateTimeToTm(QDateTime(date, time));
}

// Stores a bulletin running from today to tomorrow; returns its ID.
inline int storeBulletin(const std::string &title, int target, int deptId = 0,
                         const std::vector<std::string> &employeeIds = {}, int isActive = 1)
{
    Bulletin bulletin;
    bulletin.Title = title;
    bulletin.Content = title + " text";
    bulletin.IsActive = isActive;
    bulletin.Target = target;
    bulletin.DeptID = deptId;
    bulletin.CreatedDate = localDay(QDate::currentDate(), QTime(8, 0));
    // The bulletin runs from midnight today to 23:59:59 tomorrow, so the board's start and end
    // columns show today's and tomorrow's dates.
    bulletin.StartDate = localDay(QDate::currentDate(), QTime(0, 0));
    bulletin.EndDate = localDay(QDate::currentDate().addDays(1), QTime(23, 59, 59));
    std::vector<Employee> targets;
    for (const std::string &id : employeeIds)
        targets.push_back(employeeWithId(id));
    bulletin.setTargetEmployees(targets);
    bulletinDB->addBulletin(&bulletin);
    // The ID is read after addBulletin, which relies on the service writing the new ID back into
    // the bulletin.
    return bulletin.ID;
}

inline Bulletin storedBulletin(int id)
{
    Bulletin bulletin;
    bulletinDB->getBulletin(id, &bulletin);
    return bulletin;
}

// "E1,E2": the chosen employees stored for a bulletin, in ID order.
inline QString storedTargets(int bulletinId)
{
    // group_concat runs over an ordered subquery so the result is sorted; COALESCE turns its NULL
    // for no rows into an empty string. For example, links stored as E3 then E1 give "E1,E3".
    return QString::fromStdString(textOf("SELECT COALESCE(group_concat(EmployeeID, ','), '') FROM "
                                         "(SELECT EmployeeID FROM EmployeeBulletin WHERE BulletinID = "
                                         + std::to_string(bulletinId) + " ORDER BY EmployeeID)"));
}

inline int bulletinCount()
{
    return intOf("SELECT COUNT(*) FROM Bulletins");
}

// Makes deleteBulletin of that ID fail in the database.
inline void refuseDeleteOf(int bulletinId)
{
    // RAISE(ABORT) fails only the DELETE of that one ID, and the row stays. The trigger name is
    // fixed, so use this once per database.
    execSql("CREATE TRIGGER refuse_delete BEFORE DELETE ON Bulletins WHEN OLD.ID = " + std::to_string(bulletinId)
            + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

inline void refuseUpdateOf(int bulletinId)
{
    // The same for UPDATE: any write to that bulletin fails and its stored fields keep their
    // values.
    execSql("CREATE TRIGGER refuse_update BEFORE UPDATE ON Bulletins WHEN OLD.ID = " + std::to_string(bulletinId)
            + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

inline void doubleClickCell(QTableView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    const QPoint at = view->visualRect(index).center();
    // The single click comes first, as a user's would, so the cell is pressed and current before
    // the double-click arrives.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}
