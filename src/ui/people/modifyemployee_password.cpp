// The employee editor's password use: the password box in add and edit
// mode, Change password, and the limit on how many may use a password.
#include "ui/people/modifyemployee.h"

#include <exception>

#include "core/errorhelper.h"
#include "services/datainterfaces.h"
#include "ui/people/editortext.h"

#include "ui_modifyemployee.h"

namespace {

constexpr int largeCompany = 50;
constexpr double leastEnrolledShare = 0.8;
constexpr int mostWithoutIrises = 10;

} // namespace

// The focus stays on the box, checked by a click or by Space: Tab then
// leads into the password field, the next in the form.
void ModifyEmployee::slotCheckUsingPassword(bool checked)
{
    QLineEdit *password = m_ui->txtPass;
    QLineEdit *confirmation = m_ui->txtConfirmPass;
    try {
        if (addMode) {
            if (checked)
                checkPasswordQuota();
            password->clear();
            confirmation->clear();
            password->setEnabled(checked);
            confirmation->setEnabled(checked);
        } else {
            QString shown = QString::fromLatin1(storedPasswordPlaceholder);
            if (passwordChanged && !password->text().isEmpty() && password->text() == confirmation->text())
                shown = password->text();
            else
                passwordChanged = false;
            if (employee.Password.empty())
                shown.clear();
            password->setText(shown);
            confirmation->setText(shown);
            const bool blank = password->text().trimmed().isEmpty();
            password->setEnabled(checked && blank);
            confirmation->setEnabled(checked && blank);
            m_ui->btSetPass->setEnabled(checked && !blank);
            if (checked && blank)
                checkPasswordQuota();
        }
    } catch (const std::exception &failure) {
        // Unchecking runs this slot again with false, which cannot fail.
        m_ui->chkUsePass->setChecked(false);
        showError(editorText(failure.what()));
    }
    evaluateOkRule();
}

void ModifyEmployee::slotSetPasswordInput()
{
    m_ui->txtPass->clear();
    m_ui->txtConfirmPass->clear();
    m_ui->btOk->setEnabled(false);
    m_ui->btOk->setDefault(false);
    m_ui->txtPass->setEnabled(true);
    m_ui->txtConfirmPass->setEnabled(true);
    m_ui->txtPass->setFocus();
    m_ui->btSetPass->setEnabled(false);
}

void ModifyEmployee::slotSetEmployeeChangePassword()
{
    passwordChanged = true;
}

// Password use is for the few whose irises cannot be enrolled, so the
// share of employees with stored templates must stay high. The edited
// employee is among the counted ones; a new one is not yet.
void ModifyEmployee::checkPasswordQuota()
{
    int total = 0;
    int enrolled = 0;
    employeeDB->countEmployees(&total);
    employeeDB->countEnrolledEmployees(&enrolled);
    const double share = total > 0 ? double(enrolled) / double(total) : 0.0;
    if (total >= largeCompany && share < leastEnrolledShare)
        throwRuntimeError(editorText("Kestravion only allows 20% of employees to use password."));
    if (total < largeCompany && total - enrolled >= mostWithoutIrises)
        throwRuntimeError(editorText("Kestravion only allows 10 employees to use password."));
}
