/*
 * Adds or edits a bulletin in a dialog. The constructor builds the form, loads the departments
 * and, when editing, the bulletin, and only then wires the signals. Loading therefore leaves OK
 * off until the user changes something. Key releases in the title or content enable OK when both
 * are non-blank; in edit mode any date, checkbox, radio or department change enables it too.
 * slotModifyBulletin checks the form through checkedBulletin, stores it through bulletinDB, and
 * closes with Accepted or with RowChanged. Other failures show in an error line that
 * slotClearError hides after the timer runs out.
 */
#include "ui/people/modifybulletinboard.h"

#include <exception>

#include <QCalendarWidget>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

#include "ui/common/dialoginput.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/ibulletindb.h"
#include "services/idepartmentdb.h"
#include "ui/common/checktable.h"
#include "ui/common/checktablekeys.h"
#include "ui/common/datemonth.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/formteardown.h"
#include "ui/common/programlocale.h"
#include "ui/common/typedtimeinput.h"

#include "ui_modifybulletinboard.h"

namespace {

const int maxTitleLength = 128; // UTF-16 units, blanks included
// How long an error stays in the error line before the single-shot timer clears it.
const int errorShownMs = 5000;

// The explicit size keeps the whole std::string, including any NUL bytes, instead of stopping at
// the first.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

// Text of only spaces or line breaks counts as blank.
bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

ModifyBulletinBoard::ModifyBulletinBoard(QWidget *parent, const QString &title, bool isAddMode, Bulletin *bulletin)
    : QDialog(parent)
    , m_ui(new Ui::ModifyBulletinBoard)
    , m_isAddMode(isAddMode)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    setWindowTitle(title);
    if (bulletin)
        m_bulletin = *bulletin;
    m_errorTimer.setParent(this);
    m_errorTimer.setObjectName(QStringLiteral("errorTimer"));
    m_errorTimer.setSingleShot(true);
    m_errorTimer.setInterval(errorShownMs);

    // Order matters: loadBulletin needs m_departments and the combo filled, and connectSignals
    // comes after loading so set values do not enable OK.
    fillEmployeeTable();
    setOpeningState();
    fillDepartmentCombo();
    if (!m_isAddMode)
        loadBulletin();
    connectSignals();
    relayFieldKeyReleases(this);
    // The content box is no line edit; its key releases count as well.
    m_ui->txtContent->installEventFilter(this);
}

ModifyBulletinBoard::~ModifyBulletinBoard()
{
    detachFormFrom(this);
    delete m_ui;
}

void ModifyBulletinBoard::setOpeningState()
{
    m_ui->splitter->setSizes({200, 377});
    m_ui->splitter->setStyleSheet(
        QStringLiteral("QSplitter::handle{image: url(:/timetracking/Resources/icon/handleH.png);}"));
    // The department combo, the employee table and the filter stay off until their radio button is
    // chosen; the toggled slots turn them on.
    m_ui->cbDepartment->setEnabled(false);
    m_ui->tblEmp->setEnabled(false);
    m_ui->txtFilter->setEnabled(false);
    const QLocale locale = programLocale();
    m_ui->detStart->calendarWidget()->setLocale(locale);
    m_ui->detEnd->calendarWidget()->setLocale(locale);
    const QDate today = QDate::currentDate();
    m_ui->detStart->setDate(today);
    // A new bulletin runs from today to tomorrow unless changed.
    m_ui->detEnd->setDate(today.addDays(1));
    m_ui->tblEmp->setStyleSheet(QStringLiteral("QTableView::item:selected{color: black;}"));
    m_ui->lblError->hide();
    m_ui->btOk->setAutoDefault(false);
    setOkButtonEnabled(m_ui->btOk, false, m_ui->btCancel);
    resize(473, 577);
}

// A failed lookup is treated like no departments: the department radio and combo are disabled and
// the combo stays empty.
void ModifyBulletinBoard::fillDepartmentCombo()
{
    try {
        departmentDB->getAllDepartments(&m_departments);
    } catch (const std::exception &) {
        // Without departments the department choice simply stays off.
        m_departments.clear();
    }
    if (m_departments.empty()) {
        m_ui->radDep->setEnabled(false);
        m_ui->cbDepartment->setEnabled(false);
        return;
    }
    for (const Department &department : m_departments)
        m_ui->cbDepartment->addItem(fromUtf8(department.DeptName));
    // "Others" is appended after the departments, so its index equals m_departments.size(). With 3
    // departments it is item 3, which chosenDepartmentName maps to an empty name and
    // checkedBulletin to DeptID 0.
    m_ui->cbDepartment->addItem(tr("Others"));
}

void ModifyBulletinBoard::loadBulletin()
{
    try {
        m_ui->txtTitle->setStyleSheet(QStringLiteral("border-image: none; background-image: none;"));
        m_ui->txtTitle->setText(fromUtf8(m_bulletin.Title));
        // Bulletin text is never read as markup.
        m_ui->txtContent->setPlainText(fromUtf8(m_bulletin.Content));
        m_ui->detStart->setDate(tmToQDateTime(m_bulletin.StartDate).date());
        m_ui->detEnd->setDate(tmToQDateTime(m_bulletin.EndDate).date());
        m_ui->chkActivated->setChecked(m_bulletin.IsActive != 0);
        m_ui->chkHighPriority->setChecked(m_bulletin.IsImportant != 0);
        // radSelect is checked first and then replaced by the radio of the stored target; an
        // employee-targeted bulletin keeps it.
        m_ui->radSelect->setChecked(true);
        if (m_bulletin.Target == AllTarget) {
            m_ui->radAll->setChecked(true);
        } else if (m_bulletin.Target == DeptTarget) {
            m_ui->radDep->setChecked(true);
            // The combo first points at "Others", so a DeptID that none of the loaded departments
            // has shows as "Others".
            m_ui->cbDepartment->setCurrentIndex(m_ui->cbDepartment->count() - 1);
            for (int i = 0; i < int(m_departments.size()); ++i) {
                if (m_departments[std::size_t(i)].ID == m_bulletin.DeptID) {
                    m_ui->cbDepartment->setCurrentIndex(i);
                    break;
                }
            }
            m_ui->cbDepartment->setEnabled(true);
        } else {
            loadChosenEmployees();
        }
        setOkButtonEnabled(m_ui->btOk, false, m_ui->btCancel);
    } catch (const std::exception &e) {
        showError(tr(e.what()));
    }
}

void ModifyBulletinBoard::connectSignals()
{
    connect(m_ui->radDep, &QRadioButton::toggled, this, &ModifyBulletinBoard::slotSetEnabledDepartmentCombobox);
    connect(m_ui->radSelect, &QRadioButton::toggled, this, &ModifyBulletinBoard::slotSetEnabledEmployeeTable);
    connect(m_ui->tblEmp, &QTableView::clicked, this, &ModifyBulletinBoard::slotUpdateSelectedEmployee);
    installCheckTableKeys(m_ui->tblEmp);
    // When the employee model exists, any change to a box regathers the chosen rows.
    if (m_employeeModel)
        onBoxChanged(m_employeeModel, this, [this] { gatherChosenEmployees(); });
    connect(m_ui->btOk, &QPushButton::clicked, this, &ModifyBulletinBoard::slotModifyBulletin);
    connect(m_ui->btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->txtFilter, &QLineEdit::textChanged, this, &ModifyBulletinBoard::slotFilterEmployee);
    connect(m_ui->detStart->calendarWidget(), &QCalendarWidget::currentPageChanged, this,
            &ModifyBulletinBoard::slotFillStartDateInput);
    connect(m_ui->detEnd->calendarWidget(), &QCalendarWidget::currentPageChanged, this,
            &ModifyBulletinBoard::slotFillEndDateInput);
    connect(&m_errorTimer, &QTimer::timeout, this, &ModifyBulletinBoard::slotClearError);
    acceptTypedDates(m_ui->detStart);
    acceptTypedDates(m_ui->detEnd);
    // In add mode only key releases in the title and content turn OK on.
    if (m_isAddMode)
        return;
    // Connected only now, so loading the form leaves OK off.
    const auto onDate = qOverload<const QDateTime &>(&ModifyBulletinBoard::slotSetEnabledOkButton);
    const auto onState = qOverload<int>(&ModifyBulletinBoard::slotSetEnabledOkButton);
    const auto onToggle = qOverload<bool>(&ModifyBulletinBoard::slotSetEnabledOkButton);
    connect(m_ui->detStart, &QDateTimeEdit::dateTimeChanged, this, onDate);
    connect(m_ui->detEnd, &QDateTimeEdit::dateTimeChanged, this, onDate);
    connect(m_ui->chkActivated, &QCheckBox::stateChanged, this, onState);
    connect(m_ui->chkHighPriority, &QCheckBox::stateChanged, this, onState);
    connect(m_ui->radAll, &QRadioButton::toggled, this, onToggle);
    connect(m_ui->radDep, &QRadioButton::toggled, this, onToggle);
    connect(m_ui->radSelect, &QRadioButton::toggled, this, onToggle);
    connect(m_ui->cbDepartment, &QComboBox::currentIndexChanged, this, onState);
}

void ModifyBulletinBoard::enableOk()
{
    setOkButtonEnabled(m_ui->btOk, true, m_ui->btCancel);
}

void ModifyBulletinBoard::slotSetEnabledOkButton(const QDateTime &)
{
    enableOk();
}

void ModifyBulletinBoard::slotSetEnabledOkButton(int)
{
    enableOk();
}

void ModifyBulletinBoard::slotSetEnabledOkButton(bool)
{
    enableOk();
}

void ModifyBulletinBoard::slotSetEnabledDepartmentCombobox(bool enabled)
{
    m_ui->cbDepartment->setEnabled(enabled);
}

void ModifyBulletinBoard::slotSetEnabledEmployeeTable(bool enabled)
{
    m_ui->tblEmp->setEnabled(enabled);
    m_ui->txtFilter->setEnabled(enabled);
}

void ModifyBulletinBoard::slotFillStartDateInput(int year, int month)
{
    // Paging a calendar moves its date edit into that month and counts as a change in both modes.
    moveDateEditToMonth(m_ui->detStart, year, month);
    enableOk();
}

void ModifyBulletinBoard::slotFillEndDateInput(int year, int month)
{
    moveDateEditToMonth(m_ui->detEnd, year, month);
    enableOk();
}

bool ModifyBulletinBoard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->txtContent && event->type() == QEvent::KeyRelease)
        keyReleaseEvent(static_cast<QKeyEvent *>(event));
    // Key releases in the content box go through the dialog's key handler and are still passed on,
    // not consumed.
    return QDialog::eventFilter(watched, event);
}

void ModifyBulletinBoard::keyReleaseEvent(QKeyEvent *event)
{
    // Return and Enter releases leave the error line and the OK state as they are.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    slotClearError();
    // OK is on only while both title and content have non-blank text, in add and edit mode alike.
    setOkButtonEnabled(m_ui->btOk, !isBlank(m_ui->txtTitle->text()) && !isBlank(m_ui->txtContent->toPlainText()),
                       m_ui->btCancel);
}

// Checks run in order and the first failure throws; for title and content, focus moves to the
// field at fault. The start is built from m_bulletin, so fields the form does not show keep their
// stored values.
Bulletin ModifyBulletinBoard::checkedBulletin()
{
    Bulletin bulletin = m_bulletin;
    const QString title = m_ui->txtTitle->text();
    if (isBlank(title)) {
        m_ui->txtTitle->setFocus();
        throwRuntimeError(tr("Please input the bulletin title!"));
    }
    // The untrimmed length counts, in UTF-16 units, so surrounding blanks count against the limit.
    if (title.length() > maxTitleLength) {
        m_ui->txtTitle->setFocus();
        throwRuntimeError(tr("Bulletin title is too long."));
    }
    const QString content = m_ui->txtContent->toPlainText();
    if (isBlank(content)) {
        m_ui->txtContent->setFocus();
        throwRuntimeError(tr("Please input the bulletin content!"));
    }
    // Equal dates pass: a one-day bulletin is allowed.
    if (m_ui->detEnd->date() < m_ui->detStart->date())
        throwRuntimeError(tr("The start date must be before the end date!"));
    if (m_ui->radSelect->isChecked() && m_chosenRows.empty()) {
        throwRuntimeError(m_isAddMode
                              ? tr("No employee was selected. Please select one employee to create bulletin board!")
                              : tr("No employee was selected. Please select one employee to edit bulletin board!"));
    }

    bulletin.Title = utf8(title);
    bulletin.Content = utf8(content);
    if (m_isAddMode)
        bulletin.CreatedDate = qDateTimeToTm(QDateTime::currentDateTime());
    // The start is widened to 00:00:00 and the end to 23:59:59, so start 5th and end 5th covers
    // that whole day.
    bulletin.StartDate = qDateTimeToTm(QDateTime(m_ui->detStart->date(), QTime(0, 0, 0)));
    bulletin.EndDate = qDateTimeToTm(QDateTime(m_ui->detEnd->date(), QTime(23, 59, 59)));
    bulletin.IsImportant = m_ui->chkHighPriority->isChecked() ? 1 : 0;
    bulletin.IsActive = m_ui->chkActivated->isChecked() ? 1 : 0;
    // Only a department bulletin carries a department: a stale DeptID would
    // let deleting that department delete this bulletin too.
    if (m_ui->radAll->isChecked()) {
        bulletin.Target = AllTarget;
        bulletin.DeptID = 0;
    } else if (m_ui->radDep->isChecked()) {
        bulletin.Target = DeptTarget;
        // Without loaded departments, the DeptID carried over from m_bulletin stays.
        if (!m_departments.empty()) {
            const int item = m_ui->cbDepartment->currentIndex();
            bulletin.DeptID = item >= 0 && item < int(m_departments.size()) ? m_departments[std::size_t(item)].ID : 0;
        }
    } else {
        bulletin.Target = EmpTarget;
        bulletin.DeptID = 0;
        std::vector<Employee> chosen;
        chosen.reserve(m_chosenRows.size());
        // Each chosen row is an index into m_employees.
        for (const int row : m_chosenRows)
            chosen.push_back(m_employees[std::size_t(row)]);
        bulletin.setTargetEmployees(chosen);
    }
    return bulletin;
}

std::string ModifyBulletinBoard::chosenDepartmentName() const
{
    const int item = m_ui->cbDepartment->currentIndex();
    // "Others" and no selection give an empty name.
    if (item < 0 || item >= int(m_departments.size()))
        return std::string();
    return m_departments[std::size_t(item)].DeptName;
}

void ModifyBulletinBoard::slotModifyBulletin()
{
    // Typed times that are not accepted stop the save before any check runs.
    if (!typedTimesAccepted(this))
        return;
    try {
        Bulletin bulletin = checkedBulletin();
        const std::string chosenDeptName = chosenDepartmentName();
        if (m_isAddMode) {
            bulletinDB->addChosenBulletin(&bulletin, chosenDeptName);
            emit successMessage(tr("Bulletin board was added successfully."));
        } else {
            // The bulletin as shown and the edited one are both passed, so the data layer can tell
            // a row changed meanwhile.
            bulletinDB->updateShownBulletin(&m_bulletin, &bulletin, chosenDeptName);
            emit successMessage(tr("Bulletin board was updated successfully."));
        }
        accept();
        m_bulletin = bulletin;
    } catch (const RetExcept &e) {
        // A row-changed refusal closes the dialog with RowChanged so the caller can tell it from a
        // save or a cancel; any other failure keeps the dialog open.
        if (e.getCode() == VKR_DB_ROW_CHANGED)
            done(RowChanged);
        else
            showError(tr(e.what()));
    } catch (const std::exception &e) {
        showError(tr(e.what()));
    }
}

void ModifyBulletinBoard::slotClearError()
{
    clearErrorLine(m_ui->lblError);
}

void ModifyBulletinBoard::showError(const QString &text)
{
    // Stopping and restarting gives each new error the full 5 seconds.
    m_errorTimer.stop();
    showErrorLine(m_ui->lblError, text);
    m_errorTimer.start();
}

void ModifyBulletinBoard::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int tableWidth = m_ui->tblEmp->width();
    // Column 1 takes the table width minus 40, at least 150: a 300-wide table gives 260, and a
    // 120-wide table gives 150.
    m_ui->tblEmp->setColumnWidth(1, tableWidth >= 150 ? tableWidth - 40 : 150);
}
