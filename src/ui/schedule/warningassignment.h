#pragma once

#include <vector>

#include <QDialog>

#include "core/employeeshift.h"

class QStandardItemModel;

namespace Ui {
class WarningAssignment;
}

// Lists assignments that collide with a planned one and asks whether to
// go on: accepted means continue, rejected means cancel.
class WarningAssignment : public QDialog
{
    Q_OBJECT

public:
    WarningAssignment(QWidget *parent, const std::vector<EmployeeShift> &rows);
    ~WarningAssignment() override;

private slots:
    void on_btDetail_clicked();
    void on_btContinue_clicked();
    void on_btCancel_clicked();

private:
    void fillTable();

    Ui::WarningAssignment *m_ui;
    std::vector<EmployeeShift> m_rows;
    QStandardItemModel *m_model = nullptr;
};
