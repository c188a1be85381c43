/*
 * Adds a department or edits the description of a stored one, with the name field locked when
 * editing. The constructor builds the form, loads the stored department by name in edit mode, and
 * wires OK, Cancel and a single-shot timer that hides the error line. OK runs readForm, which
 * checks the typed name, then save, which rejects a case-insensitive duplicate and writes through
 * departmentDB. Every failure is thrown and caught in slotModifyDepartment, which shows it for
 * five seconds unless the row changed meanwhile. m_department holds the department as loaded and,
 * after success, as stored.
 */
#include "ui/people/modifydepartment.h"

#include <exception>
#include <vector>

#include <QKeyEvent>

#include "ui/common/dialoginput.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"
#include "services/idepartmentdb.h"
#include "ui/common/dialogstyle.h"

#include "ui_modifydepartment.h"

namespace {

// Counted in QString code units of the untrimmed text, not in bytes of the UTF-8 that is stored.
const int maxNameLength = 128;
// The error line stays this long unless another error restarts the timer.
const int errorShownMs = 5000;

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString fromUtf8(const std::string &text)
{
    // Passing the size keeps embedded null characters instead of stopping at the first one.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

ModifyDepartment::ModifyDepartment(QWidget *parent, const QString &title, bool isAddMode,
                                   const QString &deptName)
    : QDialog(parent)
    , m_ui(new Ui::ModifyDepartment)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    m_errorTimer.setParent(this);
    m_errorTimer.setObjectName(QStringLiteral("errorTimer"));
    // Runs before the connections below, so setting up the form triggers none of the dialog's
    // slots.
    initialize(title, isAddMode, deptName);
    relayFieldKeyReleases(this);
    connect(m_ui->btOk, &QPushButton::clicked, this, &ModifyDepartment::slotModifyDepartment);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_errorTimer, &QTimer::timeout, this, &ModifyDepartment::slotClearError);
    m_errorTimer.setSingleShot(true);
}

ModifyDepartment::~ModifyDepartment()
{
    delete m_ui;
}

void ModifyDepartment::initialize(const QString &title, bool isAddMode, const QString &deptName)
{
    try {
        setWindowTitle(title);
        resize(310, 60);
        m_ui->lblError->hide();
        m_isAddMode = isAddMode;
        m_oldName = deptName;
        if (!isAddMode) {
            // If the lookup throws, the name and description stay empty and the error shows
            // instead.
            departmentDB->getDepartmentByName(utf8(deptName), &m_department);
            m_ui->txtName->setText(deptName);
            // Plain text both ways: markup typed by the user comes back unchanged.
            m_ui->txtContent->setPlainText(fromUtf8(m_department.Description));
        }
        // OK stays off until a key release finds a non-blank name; Cancel is the default button.
        m_ui->btOk->setEnabled(false);
        m_ui->btOk->setDefault(false);
        m_ui->btOk->setAutoDefault(false);
        m_ui->btCancel->setDefault(true);
        // The name is editable only when adding.
        m_ui->txtName->setEnabled(isAddMode);
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void ModifyDepartment::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing Return or Enter neither clears an error that the key press just raised nor
    // re-evaluates OK.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    slotClearError();
    setOkButtonEnabled(m_ui->btOk, !m_ui->txtName->text().trimmed().isEmpty());
}

Department ModifyDepartment::readForm()
{
    const QString name = m_ui->txtName->text();
    // A name of blanks only would be a department nobody can see or pick.
    if (name.trimmed().isEmpty()) {
        m_ui->txtName->setFocus();
        throwRuntimeError(tr("Please input the department name!"));
    }
    // Leading and trailing blanks count toward the limit: 128 characters pass, 129 are refused.
    if (name.length() > maxNameLength) {
        m_ui->txtName->setFocus();
        throwRuntimeError(tr("Department name is too long."));
    }
    // Department 0 is shown as "Other"/"Others"; no stored one may look like it.
    const QString reserved = name.trimmed().toLower();
    // Compared trimmed and lowercased, so " Others " matches; the check also runs in edit mode.
    if (reserved == tr("other") || reserved == tr("others"))
        throwRuntimeError(tr("Department name exists."));

    Department department;
    // Stored as typed, blanks included; only the checks use the trimmed form.
    department.DeptName = utf8(name);
    department.Description = utf8(m_ui->txtContent->toPlainText());
    return department;
}

void ModifyDepartment::checkDuplicateName(const Department &department)
{
    std::vector<Department> stored;
    departmentDB->getAllDepartments(&stored);
    // Case-insensitive but untrimmed: "Sales" clashes with "sales", while "Sales " does not.
    const QString name = fromUtf8(department.DeptName).toLower();
    for (const Department &other : stored) {
        if (fromUtf8(other.DeptName).toLower() != name)
            continue;
        // In edit mode the department's own row carries its own name, so only a different ID is a
        // clash; in add mode any match is one.
        if (m_isAddMode || other.ID != m_department.ID)
            throwRuntimeError(tr("Department name exists."));
    }
}

int ModifyDepartment::save(Department &department)
{
    if (m_isAddMode) {
        checkDuplicateName(department);
        return departmentDB->addDepartment(&department);
    }
    // The duplicate check raises its own text; a storage failure shows its
    // own text rather than passing for a name clash. Only what the user
    // changed is written, over the row as this dialog showed it.
    checkDuplicateName(department);
    departmentDB->updateShownDepartment(m_department, department);
    // The edit path yields 0, so the caller checks return codes only for adds.
    return 0;
}

void ModifyDepartment::slotModifyDepartment()
{
    try {
        Department department = readForm();
        const int code = save(department);
        // Both failure codes become the name-clash text; any other nonzero code becomes
        // ErrorHelper's message for it.
        if (code == VKR_DB_ADD_FAILED || code == VKR_DB_UPDATE_FAILED)
            throwRuntimeError(tr("Department name exists."));
        if (code != 0)
            throwRuntimeError(ErrorHelper::getErrorMessage(unsigned(code)));
        // The department built from the form has no ID, so the loaded one's is kept, and
        // departmentName() then returns what was stored.
        if (!m_isAddMode)
            department.ID = m_department.ID;
        m_department = department;
        accept();
    } catch (const RetExcept &e) {
        // Changed or removed meanwhile: nothing was written, and the page
        // shows the departments as stored.
        if (!endWhenRowChanged(*this, e))
            showError(QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

void ModifyDepartment::slotClearError()
{
    clearErrorLine(m_ui->lblError);
}

void ModifyDepartment::showError(const QString &text)
{
    // Stopping first gives a second error its own full five seconds.
    m_errorTimer.stop();
    showErrorLine(m_ui->lblError, text);
    m_errorTimer.start(errorShownMs);
}
