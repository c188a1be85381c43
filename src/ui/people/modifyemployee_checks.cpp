// The employee editor's checks of the form, in the order the administrator
// meets them, and the copy of the form into the working record.
#include "ui/people/modifyemployee.h"

#include <QDateTime>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "ui/people/emailaddress.h"

#include "ui_modifyemployee.h"

namespace {

// Page indexes of tWtEmpInf that raiseFieldError switches to, so the field it focuses is on the
// page shown.
constexpr int generalTab = 0;
constexpr int contactTab = 1;
// Every limit is compared with QString::size(), which counts UTF-16 code units, not the UTF-8
// bytes that toStdString later puts into the record.
constexpr int longestId = 16;
// One limit for the first and last names together, not for each.
constexpr int longestNames = 256;
constexpr int longestEmail = 254;
constexpr int longestAddress = 1024;
constexpr int longestPhone = 32;
constexpr int shortestPassword = 4;

} // namespace

// Never returns. Because it throws, the first failing check in validateAndFillEmployee ends the
// run, and every check after it is skipped.
void ModifyEmployee::raiseFieldError(QWidget *field, unsigned code, int tab)
{
    field->setFocus();
    m_ui->tWtEmpInf->setCurrentIndex(tab);
    throw RetExcept(code);
}

// Runs on whatever the fields show: in edit mode the placeholder of a stored
// password passes these checks and is never stored.
void ModifyEmployee::checkPassword(Employee &record)
{
    if (!m_ui->chkUsePass->isChecked())
        return;
    QLineEdit *password = m_ui->txtPass;
    QLineEdit *confirmation = m_ui->txtConfirmPass;
    // A password with a space is cleared before the error, so the empty check below can only fail
    // on the next OK.
    if (password->text().contains(QLatin1Char(' '))) {
        password->clear();
        raiseFieldError(password, VKR_PASSWORD_HAS_SPACES, generalTab);
    }
    if (password->text().isEmpty())
        raiseFieldError(password, VKR_PASSWORD_EMPTY, generalTab);
    // Empty text was already caught above, so this check only fails for one to three characters.
    // For example, "abc" has size 3, which is less than 4, so the box is cleared.
    if (password->text().size() < shortestPassword) {
        password->clear();
        raiseFieldError(password, VKR_PASSWORD_TOO_SHORT, generalTab);
    }
    if (confirmation->text().isEmpty())
        raiseFieldError(confirmation, VKR_CONFIRM_PASSWORD_EMPTY, generalTab);
    // Only the confirmation is cleared on a mismatch; the password stays for the user to type
    // again.
    if (confirmation->text() != password->text()) {
        confirmation->clear();
        raiseFieldError(confirmation, VKR_CONFIRM_PASSWORD_MISMATCH, generalTab);
    }
    // This is written before the later checks in validateAndFillEmployee, so a failure after it
    // leaves the new password in the record. With the box unchecked, Password keeps its old value.
    record.Password = password->text().toStdString();
}

void ModifyEmployee::checkContact()
{
    const QString email = m_ui->txtEmail->text();
    // The length is checked before the format, so an over-long address reports TOO_LONG, not
    // INVALID. Empty or whitespace-only text skips the format check.
    if (email.size() > longestEmail)
        raiseFieldError(m_ui->txtEmail, VKR_EMAIL_TOO_LONG, contactTab);
    if (!email.trimmed().isEmpty() && !isEmailAddress(email))
        raiseFieldError(m_ui->txtEmail, VKR_EMAIL_INVALID, contactTab);
    if (m_ui->txtAddress->toPlainText().size() > longestAddress)
        raiseFieldError(m_ui->txtAddress, VKR_ADDRESS_TOO_LONG, contactTab);
    if (m_ui->txtHomePhone->text().size() > longestPhone)
        raiseFieldError(m_ui->txtHomePhone, VKR_HOME_PHONE_TOO_LONG, contactTab);
    if (m_ui->txtCellPhone->text().size() > longestPhone)
        raiseFieldError(m_ui->txtCellPhone, VKR_CELL_PHONE_TOO_LONG, contactTab);
}

// Field errors are thrown as RetExcept. False means only that a start-date question was declined.
// The other fields are copied only after every check has passed.
bool ModifyEmployee::validateAndFillEmployee(Employee &record)
{
    const QString id = m_ui->txtId->text();
    // Only the emptiness check trims; the length check and the stored ID use the text as typed.
    if (id.trimmed().isEmpty())
        raiseFieldError(m_ui->txtId, VKR_EMPLOYEE_ID_EMPTY, generalTab);
    if (id.size() > longestId)
        raiseFieldError(m_ui->txtId, VKR_EMPLOYEE_ID_TOO_LONG, generalTab);
    checkPassword(record);

    const QString first = m_ui->txtFirst->text();
    const QString last = m_ui->txtLast->text();
    if (first.trimmed().isEmpty())
        raiseFieldError(m_ui->txtFirst, VKR_FIRST_NAME_EMPTY, generalTab);
    if (last.trimmed().isEmpty())
        raiseFieldError(m_ui->txtLast, VKR_LAST_NAME_EMPTY, generalTab);
    // With first at 200 and last at 100, the total of 300 is over 256 and first is longer, so the
    // first name is blamed. On equal lengths, the last name is.
    if (first.size() + last.size() > longestNames) {
        if (first.size() > last.size())
            raiseFieldError(m_ui->txtFirst, VKR_FIRST_NAME_TOO_LONG, generalTab);
        raiseFieldError(m_ui->txtLast, VKR_LAST_NAME_TOO_LONG, generalTab);
    }
    checkContact();
    if (!checkDates())
        return false;
    fillEmployeeFromForm(record);
    return true;
}

// These two errors are thrown without moving focus or switching tab. A start on the same day as
// the birth date also fails.
bool ModifyEmployee::checkDates()
{
    const QDate start = m_ui->detHireDate->date();
    if (start > QDate::currentDate())
        throw RetExcept(VKR_START_WORKING_DATE_IN_FUTURE);
    if (start <= m_ui->detDateOfBirth->date())
        throw RetExcept(VKR_BIRTH_DATE_NOT_BEFORE_START);
    if (addMode)
        return true;

    // Nothing is removed here: the questions' answers are carried out with
    // the employee row, once every later check has passed. The start is the
    // stored one, not the working copy's, which a stopped OK already filled.
    const struct tm oldStart = shownEmployee.StartedDay;
    // Midnight of the chosen date is the same value that fillEmployeeFromForm stores, so the
    // comparison matches what would be written.
    const struct tm newStart = qDateTimeToTm(QDateTime(start, QTime(0, 0)));
    if (tmDiffSecs(oldStart, newStart) >= 0)
        return true;
    // The assignments question comes first; declining it returns before any events are read.
    if (!confirmDeleteAssignmentsBeforeStart(oldStart, newStart))
        return false;
    return confirmDeleteEventsBeforeStart(newStart);
}

void ModifyEmployee::fillEmployeeFromForm(Employee &record)
{
    // This may throw, and it runs before any field is copied, so a failed photo leaves the rest of
    // the record unchanged.
    storeChosenPhoto(record);
    record.EmployeeID = m_ui->txtId->text().toStdString();
    record.FirstName = m_ui->txtFirst->text().toStdString();
    record.LastName = m_ui->txtLast->text().toStdString();
    record.Birthday = qDateTimeToTm(QDateTime(m_ui->detDateOfBirth->date(), QTime(0, 0)));
    record.StartedDay = qDateTimeToTm(QDateTime(m_ui->detHireDate->date(), QTime(0, 0)));
    record.IsActive = m_ui->chkActive->isChecked() ? 0 : 1;
    record.HomePhone = m_ui->txtHomePhone->text().toStdString();
    record.CellPhone = m_ui->txtCellPhone->text().toStdString();
    record.Email = m_ui->txtEmail->text().toStdString();
    record.Address = m_ui->txtAddress->toPlainText().toStdString();
    // Without a department list (it could not be read) the record keeps its
    // department: nothing the user chose replaces it.
    if (m_ui->cbDepartment->currentIndex() >= 0)
        record.DeptID = m_ui->cbDepartmentId->itemText(m_ui->cbDepartment->currentIndex()).toInt();
    record.UsePassw = m_ui->chkUsePass->isChecked() ? 1 : 0;
}

std::string ModifyEmployee::chosenDepartmentName() const
{
    // Returns an empty name for no selection, or for an index past the list, such as index 3 with
    // three departments.
    const int index = m_ui->cbDepartment->currentIndex();
    if (index < 0 || index >= int(departments.size()))
        return std::string();
    return departments[index].DeptName;
}
