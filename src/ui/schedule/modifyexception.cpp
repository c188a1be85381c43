/*
 * Edits one absence kind in a form and stores it through ExceptionManager. The constructor keeps
 * two copies of the kind: exception, which the form reads into, and shown, the page's copy that an
 * edit is stored against. on_btOk_clicked reads and checks the form with readInput, refuses a name
 * that another kind already has, then adds or updates the kind. Each change to a field goes
 * through updateOkButton, which enables OK only while the name is not blank.
 */
#include "ui/schedule/modifyexception.h"

#include <exception>

#include <QKeyEvent>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/exceptionmanager.h"
#include "ui/common/dialoginput.h"
#include "ui/common/formteardown.h"
#include "ui/common/typedtimeinput.h"
#include "ui/schedule/messageline.h"
#include "ui/schedule/todaytm.h"

#include "ui_modifyexception.h"

namespace {

// The limit counts bytes of the UTF-8 text, not characters.
const std::size_t maxNameBytes = 128;

} // namespace

ModifyException::ModifyException(QWidget *parent, const QString &title, bool isAddMode,
                                  const Exception &exception)
    : QDialog(parent)
    , m_ui(new Ui::ModifyException)
    , isAddMode(isAddMode)
    , exception(exception)
    , shown(exception)
{
    m_ui->setupUi(this);
    acceptTypedTimes(m_ui->tetPaidHours);
    relayFieldKeyReleases(this);
    messages = new MessageLine(m_ui->lblError, this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(title);

    // In add mode OK also waits for a change, because the name starts empty.
    m_ui->btOk->setEnabled(false);
    m_ui->btCancel->setDefault(true);
    messages->hideKeepingRoom();
    m_ui->txtName->setFocus();
    resize(400, 150);
    // Only an edit fills the form; an added kind starts from the form's defaults.
    if (!isAddMode)
        loadException();
}

ModifyException::~ModifyException()
{
    detachFormFrom(this);
    delete m_ui;
}

void ModifyException::loadException()
{
    try {
        m_ui->chkOvertimeWork->setChecked(exception.IsOvertimeWork != 0);
        m_ui->txtName->setText(QString::fromUtf8(exception.Name.c_str()));
        m_ui->tetPaidHours->setTime(tmTimeOfDay(exception.Paid));
        m_ui->dsbPaidCoefficient->setValue(exception.PaidCoefficient);
        m_ui->dsbWorkCoefficient->setValue(exception.WorkCoefficient);
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
    // Loading is no change of the user's: OK waits for one.
    m_ui->btOk->setEnabled(false);
    m_ui->btOk->setDefault(false);
    m_ui->btCancel->setDefault(true);
}

Exception ModifyException::readInput()
{
    // Spaces at either end are dropped before the checks, so a name of only spaces counts as
    // empty.
    const std::string name = m_ui->txtName->text().trimmed().toStdString();
    if (name.empty()) {
        m_ui->txtName->setFocus();
        throw RetExcept(VKR_EXCEPTION_NAME_EMPTY);
    }
    // Counted in UTF-8 bytes: 64 Cyrillic letters are 128 bytes and pass, while 65 are 130 bytes
    // and fail.
    if (name.size() > maxNameBytes) {
        m_ui->txtName->setFocus();
        throw RetExcept(VKR_EXCEPTION_NAME_TOO_LONG);
    }
    // Starting from the loaded copy keeps the ID and any field the form does not show.
    Exception read = exception;
    // This form always stores overtime-paid as 0.
    read.IsOvertimePaid = 0;
    read.IsOvertimeWork = m_ui->chkOvertimeWork->isChecked() ? 1 : 0;
    read.Name = name;
    read.Paid = qTimeToTodayTm(m_ui->tetPaidHours->time());
    read.PaidCoefficient = m_ui->dsbPaidCoefficient->value();
    read.WorkCoefficient = m_ui->dsbWorkCoefficient->value();
    return read;
}

void ModifyException::checkNameExists(const Exception &candidate) const
{
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    // The comparison ignores case, and the kind's own ID is skipped, so an edit that keeps its
    // name passes.
    const QString name = QString::fromUtf8(candidate.Name.c_str()).toLower();
    for (const Exception &kind : kinds) {
        if (kind.ID != candidate.ID && QString::fromUtf8(kind.Name.c_str()).toLower() == name)
            throw RetExcept(VKR_EXCEPTION_NAME_EXISTS);
    }
}

void ModifyException::on_btOk_clicked()
{
    if (!typedTimesAccepted(this))
        return;
    try {
        Exception candidate = readInput();
        checkNameExists(candidate);
        // The member changes only after both checks pass, so a refused input leaves it as it was.
        exception = candidate;
        if (isAddMode) {
            ExceptionManager::addException(exception);
            emit successMessage(tr("Exception was added successfully."));
        } else {
            // shown is passed with the new values so the store can tell when the kind changed
            // since the page read it.
            ExceptionManager::updateShownException(shown, exception);
            emit successMessage(tr("Exception was updated successfully."));
        }
        // The success message goes out before the dialog closes.
        accept();
    } catch (const RetExcept &e) {
        if (e.getCode() == VKR_DB_ROW_CHANGED)
            done(RowChanged);
        else
            showError(tr(e.what()), true);
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void ModifyException::on_btCancel_clicked()
{
    reject();
}

void ModifyException::on_chkOvertimeWork_stateChanged(int)
{
    updateOkButton();
}

void ModifyException::on_dsbPaidCoefficient_valueChanged(double)
{
    updateOkButton();
}

void ModifyException::on_dsbWorkCoefficient_valueChanged(double)
{
    updateOkButton();
}

void ModifyException::on_tetPaidHours_timeChanged(const QTime &)
{
    updateOkButton();
}

void ModifyException::keyReleaseEvent(QKeyEvent *event)
{
    // Return and Enter already pressed the default button.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        updateOkButton();
}

void ModifyException::updateOkButton()
{
    messages->blank();
    // Blank means empty after trimming, matching the check in readInput.
    const bool named = !m_ui->txtName->text().trimmed().isEmpty();
    m_ui->btOk->setEnabled(named);
    // Enter presses OK only while OK is usable, and Cancel otherwise.
    m_ui->btOk->setDefault(named);
    m_ui->btCancel->setDefault(!named);
}

void ModifyException::showError(const QString &text, bool isError)
{
    messages->show(text, isError);
}

void ModifyException::slotClearError()
{
    messages->clear();
}
