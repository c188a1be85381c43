#pragma once

#include <string>

#include <QDialog>
#include <QString>
#include <QTimer>

#include "core/department.h"
#include "ui/common/rowchanged.h"

namespace Ui {
class ModifyDepartment;
}

// Adds a department or edits the description of one; the name of a stored
// department never changes. Failures show in the dialog's own error line
// and the dialog stays open; the opener learns of success from Accepted.
// An edit of a department another program changed or removed meanwhile
// writes nothing and ends with RowChanged.
class ModifyDepartment : public QDialog
{
    Q_OBJECT

public:
    enum { RowChanged = rowChangedResult };

    ModifyDepartment(QWidget *parent, const QString &title, bool isAddMode, const QString &deptName);
    ~ModifyDepartment() override;

    // After an accepted add, the name just stored.
    std::string departmentName() const { return m_department.DeptName; }

private slots:
    void slotModifyDepartment();
    void slotClearError();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void initialize(const QString &title, bool isAddMode, const QString &deptName);
    Department readForm();
    void checkDuplicateName(const Department &department);
    int save(Department &department);
    void showError(const QString &text);

    Ui::ModifyDepartment *m_ui;
    bool m_isAddMode = true;
    QString m_oldName;
    QTimer m_errorTimer;
    Department m_department;
};
