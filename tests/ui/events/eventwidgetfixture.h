#pragma once

#include <map>
#include <memory>
#include <string>

#include <QComboBox>
#include <QIcon>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "eventdialogfixture.h"
#include "services/applicationmode.h"
#include "testdatabase.h"
#include "ui/events/eventperiod.h"
#include "ui/events/eventwidget.h"
#include "ui/events/mylabel.h"

// The employee tree as the main window builds it: a department node per
// department ("Others" for none) holding an item per employee, the
// employee as its Qt::UserRole data.
inline QStandardItemModel *employeeTreeModel(const std::vector<std::string> &employeeIds, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    auto *others = new QStandardItem(QStringLiteral("Others"));
    model->appendRow(others);
    for (const std::string &id : employeeIds) {
        Employee employee;
        employeeDB->getEmployee(id, &employee);
        auto *item = new QStandardItem(QIcon(QStringLiteral(":/timetracking/Resources/icon/offline-user-icon.png")),
                                       QString::fromStdString(employee.FirstName + " " + employee.LastName));
        item->setData(QVariant::fromValue(employee), Qt::UserRole);
        others->appendRow(item);
    }
    return model;
}

// One events page on E1's (or the given employees') tree, shown offscreen.
struct EventPage
{
    explicit EventPage(const std::vector<std::string> &employeeIds = {employeeId})
    {
        tree = employeeTreeModel(employeeIds, nullptr);
        page = std::make_unique<EventWidget>(nullptr, tree, nullptr, nullptr, nullptr, &statusMap);
        page->setEmployeeModel(tree);
        page->show();
    }
    ~EventPage()
    {
        page.reset();
        delete tree;
    }

    QTreeView *treeView() { return child<QTreeView>(page.get(), "tvwEmployee"); }
    QTableView *table() { return child<QTableView>(page.get(), "tblEvent"); }
    QPushButton *button(const char *name) { return child<QPushButton>(page.get(), name); }
    myLabel *slot(int index)
    {
        static const char *names[] = {"lblFir", "lblSec", "lblThi", "lblFou", "lblFiv"};
        return child<myLabel>(page.get(), names[index]);
    }

    // Picks the employee in the tree as a click does.
    void chooseEmployee(int row = 0)
    {
        const QModelIndex index = tree->index(row, 0, tree->index(0, 0));
        treeView()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        emit treeView()->clicked(index);
    }
    QModelIndex employeeIndex(int row) { return tree->index(row, 0, tree->index(0, 0)); }
    // Clicks the employee in the tree, its department opened, as a user does.
    void clickEmployee(int row)
    {
        treeView()->expandAll();
        QTest::mouseClick(treeView()->viewport(), Qt::LeftButton, {},
                          treeView()->visualRect(employeeIndex(row)).center());
    }
    // "All events", which reloads.
    void viewAllEvents() { child<QComboBox>(page.get(), "cbViewType")->setCurrentIndex(5); }
    void setPageSize(int size)
    {
        // Applied at once: the page's own one-second delay must not fire
        // later, in the middle of a slow test, and reload the last page.
        QSpinBox *spinBox = child<QSpinBox>(page.get(), "spinBox");
        const QSignalBlocker quiet(spinBox);
        spinBox->setValue(size);
        QMetaObject::invokeMethod(page.get(), "slotUpdateEventsByLimit");
    }
    // The texts of the visible page-bar slots, the bold one marked "*".
    QStringList pageBar()
    {
        QStringList texts;
        for (int i = 0; i < 5; ++i) {
            if (slot(i)->isVisible())
                texts << slot(i)->text() + (slot(i)->font().bold() ? "*" : "");
        }
        return texts;
    }
    void selectRows(const QList<int> &rows)
    {
        QItemSelectionModel *selection = table()->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(table()->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString cell(int row, int column) { return table()->model()->index(row, column).data().toString(); }

    std::map<std::string, int> statusMap;
    QStandardItemModel *tree = nullptr;
    std::unique_ptr<EventWidget> page;
};

// E1's count events from count days back on, alternately IN at 08:00 and
// OUT at 17:00 of the same day, the pairs a day apart.
inline std::vector<AttendanceEvent> storePairs(int count)
{
    std::vector<AttendanceEvent> stored;
    const int days = (count + 1) / 2 + 1;
    for (int i = 0; i < count; ++i) {
        const bool in = i % 2 == 0;
        stored.push_back(storeEvent(in ? VKR_EVENT_IN : VKR_EVENT_OUT,
                                    daysAgo(days - i / 2, in ? QTime(8, 0) : QTime(17, 0))));
    }
    return stored;
}
