#pragma once

#include <vector>

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include "core/employeeshift.h"
#include "core/shift.h"
#include "ui/schedule/assignmentdialog.h"

class QItemSelection;
class QModelIndex;
class QStandardItemModel;

namespace Ui {
class ShiftAssignment;
}

// "Assignment Shift": assigns one shift to many employees over a period on
// chosen weekdays (Apply Changes), or turns their default weekly shifts into
// dated rows for the period (Apply Default Shifts). The checks and conflict
// tests run here; the rows are stored by an AssignmentThread.
class ShiftAssignment : public AssignmentDialog
{
    Q_OBJECT

public:
    // shiftModel is the shifts page's own table model (not owned); sorting
    // here sorts the page too, while the page keeps that model. mainWindow
    // is not used.
    ShiftAssignment(QWidget *parent, QWidget *mainWindow, QStandardItemModel *shiftModel);
    ~ShiftAssignment() override;

    // The rows Apply Changes would store for the current choice, with the
    // shift of the selected table row: the checks, then one row template per
    // employee. Throws RetExcept for a failed check.
    std::vector<EmployeeShift> makeAssignmentRows();

signals:
    // Declared for the shifts page; the dialog keeps its messages itself.
    void successMessage(const QString &message);

private slots:
    void slotSelectionShiftTableChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void on_tblShift_clicked(const QModelIndex &index);
    void on_btApplyChanges_clicked();
    void on_btApplyDefault_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void choiceChanged() override;
    void periodAccepted() override;
    void readListAgain() override;

private:
    void setUpShiftTable();
    void adjustColumnWidths();
    EmployeeShift readSelectedShift();
    bool hasBoundaryConflict();
    std::vector<EmployeeShift> rowsOfDay(QDate day);
    std::vector<EmployeeShift> collectDefaultRows();
    std::vector<EmployeeShift> existingRowsInPeriod();
    QMessageBox::StandardButton askApplyDefaultMode();

    Ui::ShiftAssignment *m_ui;
    QWidget *mainWindow;
    Shift currentShift;
};
