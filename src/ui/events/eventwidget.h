#pragma once

#include <array>
#include <ctime>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QModelIndex>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "core/employee.h"
#include "core/eventtype.h"
#include "services/matchedevent.h"

class EventPageBar;
class QKeyEvent;
class QMenu;
class QResizeEvent;
class QStandardItem;
class QStandardItemModel;
class QSystemTrayIcon;
class myLabel;

namespace Ui {
class Event;
}

// The administrator's page of one employee's attendance events: the
// employee tree on the left; on the right the events of the chosen period,
// one page at a time, with a page bar and the Add, Edit, Check Out and
// Delete actions. It reads and writes only through the data interfaces.
class EventWidget : public QWidget
{
    Q_OBJECT
public:
    // The item role of the hidden "Id" cell: the event's place in the
    // page's rows (time order), which stays with the row through a sort.
    static constexpr int PositionRole = Qt::UserRole;
    // The event's ID in the same cell.
    static constexpr int EventIdRole = Qt::UserRole + 1;
    static constexpr int ColumnCount = 8;

    // mainWindow, trayIcon, trayMenu and statusMap belong to the main
    // window (statusMap is its map from employee ID to last event type);
    // any may be null.
    EventWidget(QWidget *parent, QStandardItemModel *employeeTreeModel, QWidget *mainWindow,
                QSystemTrayIcon *trayIcon, QMenu *trayMenu, std::map<std::string, int> *statusMap);
    ~EventWidget() override;

    void setEmployeeModel(QStandardItemModel *model);
    void resetEventView();
    void clearCurrentEmployee();
    void refreshEventsOfEmployee(QString employeeId);

    // The shown table, for the main window's tests and the page's own.
    QStandardItemModel *eventModel() const { return m_eventModel; }
    int pageCount() const;
    int currentPage() const;
    int pageSize() const { return m_pageSize; }

    // The Delete key, typed in the page or elsewhere in the main window:
    // deletes the selected events, but not those of a disabled employee,
    // whose Delete button is off as well.
    void deleteByKey();

signals:
    void errorMessage(QString text, bool isError);
    void addedAttendanceEvent(std::string employeeId, VKR_EVENT_TYPE type);
    void editedAttendanceEvent(std::string employeeId, VKR_EVENT_TYPE type);
    void deletedAttendanceEvent(std::string employeeId, VKR_EVENT_TYPE type);
    void updateEmployeeTreeView(Employee employee, int action);

public slots:
    void slotOpenDeleteEventDialog();
    void slotAcceptedSystemTimeChange(bool accepted);

private slots:
    void slotCheckOutEmployee();
    void slotOpenAddEventDialog();
    void slotOpenEditEventDialog();
    void slotUpdateEventByEmployee(QModelIndex index);
    void slotShowSuccessMessage(QString text);
    void slotUpdateEventsByViewType(int index);
    void slotUpdateEventsByLimit();
    void slotOpenEditEventDialog(QModelIndex index);
    void slotSortEventByIndex(int logicalIndex);
    void slotUpdateEventPage(QString text);
    void slotLimitValueChanged(int value);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class SelectionUse { Edit, Delete };

    void replacePagePlaceholders();
    void connectControls();
    void followTreeSelection();
    void treeSelectionChanged();
    void chooseShownEmployee();

    // Page structure (eventwidget.cpp)
    void computePeriod();
    void updatePageCount();
    void followTreeEmployee();
    void countPages();
    void reload();
    void showCurrentEmployee();
    void loadEventPage();
    void readEventPage();
    void fillEventTable();
    void resizeColumns();
    void applyButtonStates();
    void showLastPage();
    void reportFailure(const std::exception &failure);

    // Actions (eventwidget_actions.cpp)
    std::vector<AttendanceEvent> collectSelectedEvents(SelectionUse use) const;
    void openAddEventDialog();
    void openEditEventDialog();
    void deleteSelectedEvents();
    // Deletes each event as shown, going on past failures; returns how many
    // failed. changed tells whether one was refused because another program
    // had deleted or replaced it meanwhile.
    int deleteEvents(const std::vector<AttendanceEvent> &events, bool &changed);
    void showRowChanged(const QString &employeeId);
    void checkOutEmployee();
    AttendanceEvent buildCheckOutEvent();
    void checkCheckOutTime(const AttendanceEvent &checkOut);
    void showChangedEmployee(const QString &employeeId, bool refreshIcon);
    void updateEmployeeIcon(QStandardItem *item);
    VKR_EVENT_TYPE stateAfterChange() const;
    std::string currentEmployeeId() const;
    QStandardItem *selectedTreeItem() const;
    QStandardItem *treeItemOf(const QString &employeeId) const;

    Ui::Event *m_ui;
    QStandardItemModel *m_employeeTreeModel;
    QWidget *m_mainWindow;
    QSystemTrayIcon *m_trayIcon;
    QMenu *m_trayMenu;
    std::map<std::string, int> *m_statusMap;

    QString m_currentEmployeeId;
    Employee m_currentEmployee;
    bool m_inactive = false;
    struct tm m_periodStart {};
    struct tm m_periodEnd {};
    int m_pageSize = 6;
    std::vector<MatchedEvent> m_rows;
    bool m_acceptedSystemChange = false;
    bool m_choosingShownEmployee = false;
    std::array<myLabel *, 5> m_pageLabels{};
    std::unique_ptr<EventPageBar> m_pageBar;
    QTimer m_pageSizeTimer;
    QStandardItemModel *m_eventModel = nullptr;
};
