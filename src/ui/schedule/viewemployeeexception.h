#pragma once

#include <string>
#include <vector>

#include <QItemSelection>

#include "core/employeeexception.h"
#include "core/rowsasread.h"
#include "ui/schedule/calendardialog.h"

class QStandardItemModel;

namespace Ui {
class ViewEmployeeException;
}

// "View Assignment Exception": one employee's assignments of one absence
// kind on a month calendar, the twin of the shift calendar without default
// rows. Days of other kinds are gray; Apply Changes stores the month.
class ViewEmployeeException : public CalendarDialog
{
    Q_OBJECT

public:
    ViewEmployeeException(QWidget *parent, const Employee &employee);
    ~ViewEmployeeException() override;

private slots:
    void on_btApplyChanges_clicked();
    void slotSetAssignedDates();
    void slotCurrentPageChanged(int year, int month);
    void slotSelectChanged(bool hasChanged);
    void slotSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void initialize();
    void setupCalendar();
    void loadExceptionTable();
    void syncSelectedException();
    void loadAssignedDays(int month, int year);
    void loadUnavailableDays(int month, int year);
    void promptUnsavedChanges();
    void reloadShownMonth() override;
    void connectTableSelection();
    void adjustColumnWidths();

    Ui::ViewEmployeeException *m_ui;
    int currentExceptionId = -1;
    std::string currentExceptionName;
    std::vector<EmployeeException> loadedRows;
    // Every absence row of the employee in the shown month, as the marks
    // and blocked days were decided on: Apply Changes stores nothing unless
    // they are still stored so.
    RowsAsRead<EmployeeException> monthAsRead;
    QStandardItemModel *exceptionModel = nullptr;
};
