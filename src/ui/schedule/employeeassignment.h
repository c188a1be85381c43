#pragma once

#include <ctime>
#include <vector>

#include <QItemSelection>
#include <QString>

#include "core/employeeshift.h"
#include "core/rowsasread.h"
#include "core/shift.h"
#include "ui/schedule/calendardialog.h"

class QStandardItemModel;

namespace Ui {
class EmployeeAssignment;
}

// "View Assignment Shift": one employee's dated assignments of one shift on
// a month calendar. Marked days are stored with Apply Changes; Apply
// Default Shifts turns the employee's default weekly shifts into dated rows
// of the shown month. Leaving a month or shift with unsaved marks asks
// first; closing the dialog drops them.
class EmployeeAssignment : public CalendarDialog
{
    Q_OBJECT

public:
    EmployeeAssignment(QWidget *parent, const Employee &employee);
    ~EmployeeAssignment() override;

private slots:
    void slotSetAssignedDates();
    void on_btApplyChanges_clicked();
    void on_btApplyDefault_clicked();
    void slotSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void slotSelectChanged(bool changed);
    void slotCurrentPageChanged(int year, int month);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initialize();
    void setupCalendar();
    void loadShiftTable();
    void syncSelectedShift();
    void loadAssignedDays(int month, int year);
    void loadUnavailableDays(int month, int year);
    void promptUnsavedChanges(bool unsaved);
    void reloadShownMonth() override;
    void takeOwnWrite(const std::vector<EmployeeShift> &removed, const std::vector<EmployeeShift> &inserted,
                      int year, int month);
    void connectTableSelection();
    // The month's first day Apply Default Shifts covers.
    QDate defaultFirstDay(int year, int month) const;
    // The employee's default weekly rows as dated rows of first..last.
    std::vector<EmployeeShift> defaultRowsOver(QDate first, QDate last) const;
    bool defaultShiftsConflict(int year, int month);
    QString afterToldBeforeMarks(const QString &failure) const;
    std::vector<EmployeeShift> rowsOfDay(QDate day);
    void adjustColumnWidths();

    Ui::EmployeeAssignment *m_ui;
    int lastMonth = 0;
    int lastYear = 0;
    struct tm defaultFrom{};
    struct tm defaultTo{};
    Shift currentShift;
    std::vector<EmployeeShift> loadedRows;
    // Every dated row of the employee the page's marks and blocked days
    // were decided on (the month and a day on each side, for night shifts):
    // Apply Changes stores nothing unless they are still stored so.
    RowsAsRead<EmployeeShift> monthAsRead;
    QStandardItemModel *shiftModel = nullptr;
    // What was already done and told when unsaved marks are saved after
    // it (Apply Default Shifts' write): a failure of that save is told
    // after it, never in its place.
    QString toldBeforeMarks;
};
