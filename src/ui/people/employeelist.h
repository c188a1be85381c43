#pragma once

#include <map>
#include <string>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/eventtype.h"

class QMenu;
class QSystemTrayIcon;

// PLACEHOLDER until the employees page lands: the constructor, entries and
// signals the main window uses, with no table yet. The page's owner
// replaces this class in place (same name, constructor and members).
class EmployeeList : public QWidget
{
    Q_OBJECT

public:
    // statusMap is the main window's map from employee ID to the type of
    // the last event; none of the pointers is owned, any may be null.
    EmployeeList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu,
                 std::map<std::string, int> *statusMap);
    ~EmployeeList() override;

    // Refills the shared status map from the data layer.
    void reloadEmployeeStatus();
    void updateEmployeeList();
    void updateStatusCell(const std::string &employeeId);
    void applyUsingShiftSetting();
    void deleteSelectedEmployees();

signals:
    void errorMessage(QString text, bool isError);
    void processing(bool busy);
    void addedEmployee(std::string employeeId);
    void editedEmployee(std::string employeeId);
    void deletedEmployee(QStringList employeeIds);
    void deletedEvent(std::string employeeId, VKR_EVENT_TYPE type);

private:
    std::map<std::string, int> *statusMap;
};
