// The employee editor's irises: the status rows of the stored templates and
// the templates captured while the dialog was open.
#include "ui/people/modifyemployee.h"

#include <mutex>

#include "core/errorhelper.h"
#include "core/settings.h"
#include "ui/common/messagebox.h"
#include "ui/people/editortext.h"

#include "ui_modifyemployee.h"

namespace {

// Matched against IrisTemplate::EyeSide; markIrisRegistered ignores any other value.
constexpr int rightEye = 1;
constexpr int leftEye = 2;

// The shared setting is read under settingsMutex.
bool warnsAboutOneIris()
{
    std::lock_guard lock(settingsMutex());
    return showWarningIrisEnroll;
}

} // namespace

// Templates are loaded only when none are held. Labels are only ever set to registered here and
// never reset.
void ModifyEmployee::showRegisteredIrises()
{
    if (employee.templateCount() == 0)
        employee.loadTemplates();
    std::vector<IrisTemplate> stored;
    employee.getTemplates(&stored);
    for (const IrisTemplate &irisTemplate : stored)
        markIrisRegistered(irisTemplate.EyeSide);
}

void ModifyEmployee::markIrisRegistered(int eyeSide)
{
    QLabel *opening = nullptr;
    QLabel *icon = nullptr;
    QLabel *status = nullptr;
    if (eyeSide == leftEye) {
        opening = m_ui->lblOpeningParenthesicLeft;
        icon = m_ui->lblCheckLeftIris;
        status = m_ui->lblRegisteredStatusLeft;
    } else if (eyeSide == rightEye) {
        opening = m_ui->lblOpeningParenthesicRight;
        icon = m_ui->lblCheckRightIris;
        status = m_ui->lblRegisteredStatusRight;
    } else {
        return;
    }
    icon->setStyleSheet(QStringLiteral("border-image:none; border:none;background-color:none;"
                                       "image: url(:/timetracking/Resources/icon/registered.png);"));
    status->setText(editorText(" Registered )"));
    const QString green = QStringLiteral("border-image:none; border:none;background-color:none;color: rgb(85, 170, 0);");
    status->setStyleSheet(green);
    opening->setStyleSheet(green);
}

bool ModifyEmployee::collectIrisTemplates(std::vector<IrisTemplate> &captured)
{
    int count = 0;
    captured.clear();
    // Either hook may be unset, in which case captured stays empty; count is not read afterwards.
    if (irisCapture.getIrisTemplates)
        captured = irisCapture.getIrisTemplates(&count);
    if (captured.empty() && irisCapture.clearCapturedIrises)
        irisCapture.clearCapturedIrises();

    const int irisesTab = m_ui->tWtEmpInf->indexOf(m_ui->tabIrises);
    const QString captureIrises =
        editorText("Employee was not allowed to use the password or invalid password. Please capture irises!");
    // In edit mode, or when a password is used in add mode, a template is needed only when editing
    // an employee whose UsePassw is 0. A stored template or a newly captured one is enough.
    if (!addMode || m_ui->chkUsePass->isChecked()) {
        if (!addMode && employee.UsePassw == 0) {
            int stored = employee.templateCount();
            if (stored == 0)
                stored = employee.loadTemplates();
            if (stored == 0 && captured.empty()) {
                m_ui->tWtEmpInf->setCurrentIndex(irisesTab);
                throwRuntimeError(captureIrises);
            }
        }
    } else if (warnsAboutOneIris() && captured.size() == 1 && !secondIrisAsked) {
        secondIrisAsked = true;
        m_ui->tWtEmpInf->setCurrentIndex(irisesTab);
        if (showQuestionBox(this, editorText("Confirmation"),
                            editorText("It is recommended to enroll both irises. Do you want to capture "
                                       "additional iris now?"),
                            false, QMessageBox::No))
            return false;
    } else if (captured.empty()) {
        m_ui->tWtEmpInf->setCurrentIndex(irisesTab);
        throwRuntimeError(captureIrises);
    }
    // The merge also runs when nothing was captured.
    employee.mergeTemplates(captured);
    return true;
}
