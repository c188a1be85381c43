#pragma once

#include <string>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include "core/department.h"
#include "core/employee.h"

class QMenu;
class QModelIndex;
class QStandardItemModel;
class QSystemTrayIcon;

namespace Ui {
class DepartmentList;
}

// The departments page: every department in a table, Add and Edit through
// the department editor, and Delete, which moves the department's
// employees and their events to "Other" and removes its bulletins. Every
// text leaves through errorMessage for the main window's status bar; adds
// and deletes are announced for the stations, edits are not.
class DepartmentList : public QWidget
{
    Q_OBJECT

public:
    // mainWindow is disabled while departments are deleted; none of the
    // three pointers is owned, any may be null.
    DepartmentList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu);
    ~DepartmentList() override;

    // Reloads the departments (each time the window shows the page).
    void updateDepartmentList();
    // The window's Delete key.
    void deleteSelectedDepartments();
    // Title size and column widths for the page's size.
    void adjustLayout();

signals:
    void errorMessage(QString text, bool isError);
    void addedDepartment(std::string departmentName);
    void deletedDepartment(QList<std::string> departmentNames);
    void processing(bool busy);

private slots:
    void slotOpenAddDepartmentDialog();
    void slotOpenEditDepartmentDialog();
    void slotDeleteDepartment();
    void slotShowSuccessMessage(const QString &text);
    void slotOpenEditDepartmentDialog(const QModelIndex &index);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillDepartmentTable();
    void fillModel();
    // The departments of the selected rows as the table showed them: ID and
    // name, in selection order.
    std::vector<Department> selectedDepartments() const;
    std::vector<Employee> deleteMovingEmployeesToOther(const Department &department);

    Ui::DepartmentList *m_ui;
    const int columnCount = 2;
    QStandardItemModel *model = nullptr;
    std::vector<Department> departments;
    QWidget *mainWindow;
    QSystemTrayIcon *trayIcon;
    QMenu *trayMenu;
};
