#pragma once

#include <vector>

#include <QString>

#include "core/employeeexception.h"
#include "ui/schedule/assignmentdialog.h"

class QItemSelection;
class QModelIndex;
class QStandardItemModel;

namespace Ui {
class ExceptionAssignment;
}

// "Assignment Exception": assigns one absence kind to many employees over a
// period on chosen weekdays. Another kind on an overlapping day refuses the
// whole request; stored rows of the same kind merge into the new rows. The
// rows are stored by an AssignmentThread.
class ExceptionAssignment : public AssignmentDialog
{
    Q_OBJECT

public:
    // exceptionModel is the exceptions page's own table model (not owned,
    // shown while the page keeps it): ID in column 0, name in column 1.
    // mainWindow is not used.
    ExceptionAssignment(QWidget *parent, QWidget *mainWindow, QStandardItemModel *exceptionModel);
    ~ExceptionAssignment() override;

    // The checks, then the rows Apply Changes would store for the current
    // choice. Throws RetExcept for a failed check.
    std::vector<EmployeeException> makeAssignmentRows();

signals:
    // Declared for the exceptions page; the dialog keeps its messages itself.
    void successMessage(const QString &message);

private slots:
    void slotSelectionExceptionTableChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void on_tblException_clicked(const QModelIndex &index);
    void on_btApplyChanges_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void readListAgain() override;

private:
    void setupExceptionTable();
    void adjustColumnWidths();
    EmployeeException readSelectedException();

    Ui::ExceptionAssignment *m_ui;
    QWidget *mainWindow;
};
