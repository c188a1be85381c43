#pragma once

#include <vector>

#include <QDialog>

#include "core/employeeexception.h"

class QStandardItemModel;

namespace Ui {
class WarningExceptionAssignment;
}

// Lists assignments that collide with a planned one and asks whether to
// go on: accepted means continue, rejected means cancel.
class WarningExceptionAssignment : public QDialog
{
    Q_OBJECT

public:
    WarningExceptionAssignment(QWidget *parent, const std::vector<EmployeeException> &rows);
    ~WarningExceptionAssignment() override;

private slots:
    void on_btDetail_clicked();
    void on_btContinue_clicked();
    void on_btCancel_clicked();

private:
    void fillTable();

    Ui::WarningExceptionAssignment *m_ui;
    std::vector<EmployeeException> m_rows;
    QStandardItemModel *m_model = nullptr;
};
