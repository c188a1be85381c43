/*
 * Base of the assignment dialogs. It fills the employee and department check tables, turns the
 * radio choice and the checked boxes into the chosen employees, and enables Apply Changes from the
 * weekday boxes and the date checks. applyChanges builds rows through the subclass's callbacks,
 * reads the employees' stored rows, tests them for conflicts, merges them and hands them to an
 * AssignmentThread. The job reports through slotAssignSucceeded or slotAssignFailed, which wait
 * for it and enable the dialog again. pageList watches the page's list model; a refusal over
 * another program's change reads the list again through the subclass's readListAgain.
 */
#include "ui/schedule/assignmentdialog.h"

#include <exception>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/queuedcall.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"
#include "ui/common/checktable.h"
#include "ui/common/checktablekeys.h"
#include "ui/common/messagebox.h"
#include "ui/common/programlocale.h"
#include "ui/common/qtableitemdelegate.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tableviewswap.h"
#include "ui/common/typedtimeinput.h"
#include "ui/schedule/assignmentrows.h"
#include "ui/schedule/assignmentthread.h"
#include "ui/schedule/messageline.h"
#include "ui/schedule/monthrows.h"

namespace {

// Row colours handed to paintCheckedRows: the first for checked rows, the second for the others.
const QColor checkedBackground(227, 227, 225);
const QColor uncheckedBackground(255, 255, 255);
// A selected row keeps the plain white look, so the checked-row colour is the only mark of the
// choice.
const char checkTableStyle[] = "QTableView::item:selected {background-color: #ffffff; color: #000000;}";

// A check table: column 0 a checkable empty cell, column 1 the label.
QStandardItemModel *makeCheckModel(QObject *parent, const QString &header, const QStringList &labels)
{
    // Row i of the model is labels[i]. The callers rely on this: a checked row index is also the
    // index into allEmployees or allDepartments.
    auto *model = new QStandardItemModel(int(labels.size()), 2, parent);
    model->setHorizontalHeaderItem(0, new QStandardItem(QString()));
    model->setHorizontalHeaderItem(1, new QStandardItem(header));
    for (int row = 0; row < labels.size(); ++row) {
        auto *check = new QStandardItem(QString());
        check->setCheckable(true);
        check->setEditable(false);
        model->setItem(row, 0, check);
        auto *label = new QStandardItem(labels[row]);
        label->setEditable(false);
        model->setItem(row, 1, label);
        // Lets pending events run between rows so a long list does not freeze the window; anything
        // run here sees a partly filled model.
        QCoreApplication::processEvents();
    }
    return model;
}

void showCheckModel(QTableView *table, QStandardItemModel *model)
{
    table->setModel(model);
    table->setStyleSheet(QLatin1String(checkTableStyle));
    for (int row = 0; row < model->rowCount(); ++row)
        table->setRowHeight(row, 20);
    table->setColumnWidth(0, 22);
    table->setColumnWidth(1, 95);
    table->horizontalHeader()->setStretchLastSection(true);
}

void filterRows(QTableView *table, const QString &text)
{
    const QAbstractItemModel *model = table->model();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString label = model->index(row, 1).data().toString();
        // Only column 1, the label, is matched, case-insensitively. Rows are hidden rather than
        // removed, so row indices stay aligned with the lists behind them.
        table->setRowHidden(row, !label.contains(text, Qt::CaseInsensitive));
    }
}

// One name for each row type, so the applyChanges template hands its rows to the matching setter
// without knowing the type.
void handRows(AssignmentThread *thread, const std::vector<EmployeeShift> &rows,
              const std::vector<EmployeeShift> &replaced, const RowsAsRead<EmployeeShift> &read)
{
    thread->setShiftAssignments(rows, replaced, read);
}

void handRows(AssignmentThread *thread, const std::vector<EmployeeException> &rows,
              const std::vector<EmployeeException> &replaced, const RowsAsRead<EmployeeException> &read)
{
    thread->setExceptionAssignments(rows, replaced, read);
}

// The rows of the chosen employees that the conflict check decides on: a
// shift's over the period and a day on each side (night shifts), an
// absence kind's over the period.
void readRowsAsRead(const std::vector<std::string> &employeeIds, QDate first, QDate last,
                    RowsAsRead<EmployeeShift> *out)
{
    // Example: a period from day 10 to day 12 reads from 00:00:00 of day 9 through 23:59:59 of day
    // 13.
    ShiftManager::getShiftAssignmentsAsRead(employeeIds, dayStartTm(first.addDays(-1)),
                                            dayEndTm(last.addDays(1)), out);
}

void readRowsAsRead(const std::vector<std::string> &employeeIds, QDate first, QDate last,
                    RowsAsRead<EmployeeException> *out)
{
    ExceptionManager::getExceptionAssignmentsAsRead(employeeIds, dayStartTm(first),
                                                    dayEndTm(last), out);
}

int jobKindOf(const std::vector<EmployeeShift> &)
{
    // Kind tag handed to the AssignmentThread constructor, chosen by row type: 0 for shift rows, 1
    // for exception rows.
    return 0;
}

int jobKindOf(const std::vector<EmployeeException> &)
{
    return 1;
}

AssignedEmployee assignedOf(const Employee &employee)
{
    return {employee.EmployeeID, employee.FirstName + " " + employee.LastName, employee.StartedDay};
}

} // namespace

AssignmentDialog::AssignmentDialog(QWidget *parent)
    : QDialog(parent)
{
}

AssignmentDialog::~AssignmentDialog()
{
    // The job is a child: it must end before it is deleted with us.
    if (job) {
        job->wait();
        // Balances the setOverrideCursor of startJob, because finishJob never ran for this job.
        QGuiApplication::restoreOverrideCursor();
    }
}

void AssignmentDialog::setUpChoice(const AssignmentForm &widgets, const AssignmentTexts &captions)
{
    form = widgets;
    texts = captions;
    // Created before the loads so that their failures have a line to show in.
    messages = new MessageLine(form.lblError, this);
    messages->hideKeepingRoom();

    // Each load has its own catch: a failing employee load still leaves the department table
    // filled.
    try {
        loadEmployees();
    } catch (const std::exception &e) {
        showFailure(e);
    }
    try {
        loadDepartments();
    } catch (const std::exception &e) {
        showFailure(e);
    }

    const QLocale locale = programLocale();
    for (QDateTimeEdit *edit : {form.detStart, form.detEnd}) {
        edit->calendarWidget()->setLocale(locale);
        edit->setDate(QDate::currentDate());
        followCalendarPage(edit);
        acceptTypedDates(edit);
        // Connected after setDate, so setting today's date does not yet run the period checks.
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, &AssignmentDialog::onDateChanged);
    }
    // The tables and filters stay off until their radio button is checked, and Apply stays off
    // until a weekday box is checked.
    form.tblDepartment->setEnabled(false);
    form.txtFilterDepartment->setEnabled(false);
    form.tblEmp->setEnabled(false);
    form.txtFilterEmployee->setEnabled(false);
    form.btApplyChanges->setEnabled(false);
    // Without any active employee, for example after a failed load, there is nothing to assign to.
    if (allEmployees.empty())
        form.groupAssignment->setEnabled(false);
    form.lblError->hide();

    // One handler for all three buttons. toggled fires for the button losing the check as well as
    // the one gaining it.
    for (QRadioButton *radio : {form.radAll, form.radSelect, form.radDep})
        connect(radio, &QRadioButton::toggled, this,
                [this, radio](bool checked) { onRadioToggled(radio, checked); });
    for (QTableView *table : {form.tblEmp, form.tblDepartment}) {
        connect(table, &QTableView::clicked, this,
                [this, table](const QModelIndex &index) { onCheckTableClicked(table, index); });
        installCheckTableKeys(table);
        // A failed load leaves the table without a model.
        if (auto *model = qobject_cast<QStandardItemModel *>(table->model()))
            onBoxChanged(model, this, [this, table] { onBoxesChanged(table); });
    }
    connect(form.txtFilterEmployee, &QLineEdit::textChanged, this,
            [this](const QString &text) { filterRows(form.tblEmp, text); });
    connect(form.txtFilterDepartment, &QLineEdit::textChanged, this,
            [this](const QString &text) { filterRows(form.tblDepartment, text); });
    connect(form.chkAll, &QCheckBox::stateChanged, this, &AssignmentDialog::onAllDaysChanged);
    for (QCheckBox *day : form.days)
        connect(day, &QCheckBox::stateChanged, this, &AssignmentDialog::onDayChanged);

    // Set last, after every connection, so that onRadioToggled fills chosen with every active
    // employee.
    form.radAll->setChecked(true);
}

void AssignmentDialog::loadEmployees()
{
    std::vector<Employee> employees;
    employeeDB->getEmployees(-1, &employees);
    QStringList labels;
    for (const Employee &employee : employees) {
        // Inactive employees get neither a row nor an entry, which keeps allEmployees aligned with
        // the model's rows.
        if (!employee.IsActive)
            continue;
        allEmployees.push_back(assignedOf(employee));
        labels << QString::fromUtf8(employee.FirstName + " " + employee.LastName + " (" + employee.EmployeeID
                                    + ")");
    }
    form.radSelect->setEnabled(!allEmployees.empty());
    employeeModel = makeCheckModel(this, texts.employeesHeader, labels);
    showCheckModel(form.tblEmp, employeeModel);
}

void AssignmentDialog::loadDepartments()
{
    departmentDB->getAllDepartments(&allDepartments);
    // Department is offered only when at least one department was read.
    form.radDep->setEnabled(!allDepartments.empty());
    QStringList labels;
    for (const Department &department : allDepartments)
        labels << QString::fromUtf8(department.DeptName);
    departmentModel = makeCheckModel(this, texts.departmentsHeader, labels);
    showCheckModel(form.tblDepartment, departmentModel);
}

void AssignmentDialog::onRadioToggled(QRadioButton *radio, bool checked)
{
    if (radio == form.radAll) {
        // Only the button being checked refills the choice. Under Department, chosen is left as it
        // is here; checkSelection fills it from the checked departments.
        if (checked)
            chosen = allEmployees;
    } else if (radio == form.radSelect) {
        if (checked)
            collectCheckedEmployees();
        // The table and filter follow both toggles: enabled on check, disabled on uncheck.
        form.tblEmp->setEnabled(checked);
        form.txtFilterEmployee->setEnabled(checked);
    } else {
        if (checked)
            collectCheckedDepartments();
        form.tblDepartment->setEnabled(checked);
        form.txtFilterDepartment->setEnabled(checked);
    }
    choiceChanged();
    updateApplyButton();
    slotClearError();
}

void AssignmentDialog::onCheckTableClicked(QTableView *table, const QModelIndex &index)
{
    // A toggled label counts through the model's change.
    if (!toggleClickedLabel(table->model(), index))
        onBoxesChanged(table);
}

void AssignmentDialog::onBoxesChanged(QTableView *table)
{
    // Runs for clicks and for model changes, whatever toggled the box.
    if (table == form.tblEmp)
        collectCheckedEmployees();
    else
        collectCheckedDepartments();
    choiceChanged();
    updateApplyButton();
    slotClearError();
}

void AssignmentDialog::collectCheckedEmployees()
{
    chosen.clear();
    // paintCheckedRows also recolours the rows. Its indices are valid in allEmployees because both
    // follow the model's row order.
    for (int row : paintCheckedRows(employeeModel, checkedBackground, uncheckedBackground))
        chosen.push_back(allEmployees[row]);
}

void AssignmentDialog::collectCheckedDepartments()
{
    selectedDepartments.clear();
    for (int row : paintCheckedRows(departmentModel, checkedBackground, uncheckedBackground))
        selectedDepartments.push_back(allDepartments[row]);
}

void AssignmentDialog::collectDepartmentEmployees()
{
    chosen.clear();
    for (const Department &department : selectedDepartments) {
        std::vector<Employee> members;
        // One database read per checked department. These members come without the IsActive filter
        // that loadEmployees applies.
        employeeDB->getEmployees(department.ID, &members);
        for (const Employee &employee : members)
            chosen.push_back(assignedOf(employee));
        QCoreApplication::processEvents();
    }
}

void AssignmentDialog::checkSelection()
{
    // All never throws here. Selection needs at least one checked employee. Department needs a
    // checked department, and then at least one member in the checked departments.
    if (form.radSelect->isChecked() && chosen.empty())
        throw RetExcept(VKR_ASSIGN_NO_EMPLOYEE_SELECTED);
    if (!form.radDep->isChecked())
        return;
    if (selectedDepartments.empty())
        throw RetExcept(VKR_ASSIGN_NO_DEPARTMENT_SELECTED);
    collectDepartmentEmployees();
    if (chosen.empty())
        throw RetExcept(VKR_ASSIGN_DEPARTMENT_EMPTY);
}

void AssignmentDialog::validatePeriod()
{
    std::vector<Employee> starts;
    starts.reserve(chosen.size());
    for (const AssignedEmployee &employee : chosen) {
        // checkAssignmentPeriod is handed only each employee's StartedDay; the other fields stay
        // default.
        Employee start;
        start.StartedDay = employee.startedDay;
        starts.push_back(std::move(start));
    }
    checkAssignmentPeriod(firstDay(), lastDay(), starts);
}

QList<int> AssignmentDialog::checkedWeekdays() const
{
    // Example: with All unchecked and only Monday and Wednesday checked, the result is {1, 3}.
    if (form.chkAll->isChecked())
        return {1, 2, 3, 4, 5, 6, 7};
    QList<int> weekdays;
    for (int day = 0; day < 7; ++day) {
        if (form.days[day]->isChecked())
            weekdays << day + 1;
    }
    return weekdays;
}

QDate AssignmentDialog::firstDay() const
{
    return form.detStart->date();
}

QDate AssignmentDialog::lastDay() const
{
    return form.detEnd->date();
}

std::string AssignmentDialog::departmentOf(const std::string &employeeId) const
{
    std::string name;
    departmentDB->getDepartmentOfEmployee(employeeId, &name);
    return name;
}

void AssignmentDialog::showError(const QString &text, bool isError)
{
    messages->show(text, isError);
}

void AssignmentDialog::showFailure(const std::exception &failure)
{
    const auto *result = dynamic_cast<const RetExcept *>(&failure);
    // The list is read again before the failure is shown, for a refusal because a stored row
    // changed meanwhile.
    if (result && result->getCode() == VKR_DB_ROW_CHANGED)
        readListAgainShown();
    // The class name is the context the subclass's own tr() uses.
    showError(QCoreApplication::translate(metaObject()->className(), failure.what()), true);
}

// A refusal says the page now shows what is stored: the list too, so a
// shift or kind another program deleted is no longer offered.
void AssignmentDialog::readListAgainShown()
{
    try {
        readListAgain();
    } catch (const std::exception &failure) {
        showError(QCoreApplication::translate(metaObject()->className(), failure.what()), true);
    }
}

QStringList AssignmentDialog::columnHeaders(const QStandardItemModel *model)
{
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    return headers;
}

void AssignmentDialog::showListReadAgain(QTableView *table, QStandardItemModel *fresh,
                                         const QList<int> &hiddenColumns)
{
    const QModelIndexList selected =
        table->selectionModel() ? table->selectionModel()->selectedIndexes() : QModelIndexList();
    // Remembers the column-0 value of the first selected cell, since the selection is lost when
    // the model is replaced.
    const QString selectedId =
        selected.isEmpty() ? QString() : table->model()->index(selected.first().row(), 0).data().toString();
    // The page's model is the page's: only a list read here goes.
    replaceTableModel(table, ownList, fresh);
    showPageModel(table, fresh, hiddenColumns);
    for (int row = 0; row < fresh->rowCount(); ++row) {
        // Every row whose column 0 matches is selected; nothing is selected again when no row was
        // selected before.
        if (!selectedId.isEmpty() && fresh->index(row, 0).data().toString() == selectedId)
            table->selectRow(row);
    }
}

void AssignmentDialog::slotClearError()
{
    messages->clear();
}

void AssignmentDialog::updateApplyButton()
{
    // The dates do not take part in this check: one checked day or All is enough.
    const bool anyDay = !checkedWeekdays().isEmpty();
    form.btApplyChanges->setEnabled(anyDay);
    form.btApplyChanges->setDefault(anyDay);
}

void AssignmentDialog::onDateChanged()
{
    try {
        // A throw skips the button update and periodAccepted, so the subclass's step runs only on
        // a period that passed, and the failure stays shown.
        validatePeriod();
        updateApplyButton();
        periodAccepted();
        slotClearError();
    } catch (const std::exception &e) {
        showFailure(e);
    }
}

void AssignmentDialog::onAllDaysChanged(int state)
{
    updateApplyButton();
    slotClearError();
    if (state == Qt::Unchecked)
        return;
    // Each unchecked day box runs onDayChanged with Unchecked, which leaves chkAll alone, so the
    // two handlers do not call each other in a loop.
    for (QCheckBox *day : form.days)
        day->setChecked(false);
}

void AssignmentDialog::onDayChanged(int state)
{
    slotClearError();
    if (state == Qt::Checked)
        form.chkAll->setChecked(false);
    updateApplyButton();
}

void AssignmentDialog::keepPageList(QStandardItemModel *model)
{
    // A QPointer: it turns null when the page deletes the model, which is what showPageList tests.
    pageList = model;
    if (model)
        pageHeaders = columnHeaders(model);
}

void AssignmentDialog::showPageList(QTableView *table, const QList<int> &hiddenColumns)
{
    if (!pageList) {
        // The page has already retired its model, so the stored list is read instead.
        readListAgainShown();
        return;
    }
    showPageModel(table, pageList, hiddenColumns);
    // Queued: the view lets go of the model first, and the list is not read
    // again inside the page's refill.
    connect(pageList.data(), &QObject::destroyed, this, &AssignmentDialog::readListAgainShown,
            Qt::QueuedConnection);
}

void AssignmentDialog::showPageModel(QTableView *table, QStandardItemModel *model, const QList<int> &hiddenColumns)
{
    table->setModel(model);
    // A null model leaves the view empty, without the page's settings.
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row)
        table->setRowHeight(row, 25);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(true);
    // Each call sets a new delegate parented to the dialog, so delegates set earlier stay alive
    // until the dialog goes.
    table->setItemDelegate(new QTableItemDelegate(this));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int column : hiddenColumns)
        table->setColumnHidden(column, true);
}

template <class Row>
void AssignmentDialog::applyChanges(
    const std::function<std::vector<Row>()> &build,
    const std::function<bool(std::vector<Row> &, std::vector<Row> *, const std::vector<Row> &)> &conflicts,
    const QString &warning)
{
    // Stops before anything is disabled when a typed time was not accepted.
    if (!typedTimesAccepted(this))
        return;
    form.btApplyChanges->setEnabled(false);
    slotClearError();
    try {
        std::vector<Row> rows;
        std::vector<Row> replaced;
        RowsAsRead<Row> read;
        bool conflict = false;
        {
            // Both guards end with this block, before the warning box and before the job starts.
            WidgetDisableGuard disabled(this);
            OverrideCursorGuard cursor(Qt::WaitCursor);
            rows = build();
            std::vector<std::string> employeeIds;
            for (const AssignedEmployee &employee : selectedEmployees())
                employeeIds.push_back(employee.id);
            // Before the check: a row another program stores after it
            // refuses the job.
            readRowsAsRead(employeeIds, firstDay(), lastDay(), &read);
            conflict = conflicts(rows, &replaced, read.rows);
        }
        if (conflict) {
            // On a conflict nothing is stored and no job starts.
            showMessageBox(this, texts.conflictTitle, warning, QMessageBox::Warning, false);
            return;
        }
        if (rows.empty())
            return;
        // Two new rows widened over the same stored row would store it twice.
        mergeAssignmentRows(rows);
        // Parented to this dialog, as startJob requires.
        auto *thread = new AssignmentThread(this, jobKindOf(rows));
        handRows(thread, rows, replaced, read);
        startJob(thread);
    } catch (const std::exception &e) {
        showFailure(e);
    }
}

// The template is defined in this file, so each row type used by the subclasses is instantiated
// here.
template void AssignmentDialog::applyChanges(
    const std::function<std::vector<EmployeeShift>()> &,
    const std::function<bool(std::vector<EmployeeShift> &, std::vector<EmployeeShift> *,
                             const std::vector<EmployeeShift> &)> &,
    const QString &);
template void AssignmentDialog::applyChanges(
    const std::function<std::vector<EmployeeException>()> &,
    const std::function<bool(std::vector<EmployeeException> &, std::vector<EmployeeException> *,
                             const std::vector<EmployeeException> &)> &,
    const QString &);

void AssignmentDialog::startJob(AssignmentThread *thread)
{
    // Set before start so isJobRunning already blocks closing. The QPointer turns null if the
    // thread is deleted.
    job = thread;
    connect(thread, &AssignmentThread::assignSucceeded, this, &AssignmentDialog::slotAssignSucceeded);
    connect(thread, &AssignmentThread::assignFailed, this, &AssignmentDialog::slotAssignFailed);
    deleteWhenFinished(thread);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // Started last, after the signals are connected, so no result can be emitted before it is
    // wired.
    thread->start(QThread::InheritPriority);
}

void AssignmentDialog::finishJob()
{
    // The result arrives before finished(): the thread may still be
    // returning from run(), so wait the moment it takes.
    if (job) {
        job->wait();
        job = nullptr;
    }
    setEnabled(true);
    QGuiApplication::restoreOverrideCursor();
}

void AssignmentDialog::slotAssignFailed(const QString &message)
{
    bool changedMeanwhile = false;
    if (job) {
        job->wait();
        // Read after wait and before finishJob, which clears job.
        changedMeanwhile = job->refusedOverChange();
    }
    finishJob();
    if (changedMeanwhile)
        readListAgainShown();
    showError(message, true);
}

void AssignmentDialog::slotAssignSucceeded(const QString &message)
{
    finishJob();
    showError(message, false);
}

void AssignmentDialog::reject()
{
    // Escape and Cancel do nothing while a job runs.
    if (isJobRunning())
        return;
    QDialog::reject();
}

void AssignmentDialog::closeEvent(QCloseEvent *event)
{
    if (isJobRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void followCalendarPage(QDateTimeEdit *edit)
{
    QObject::connect(edit->calendarWidget(), &QCalendarWidget::currentPageChanged, edit,
                     [edit](int year, int month) {
                         // Example: with the edit on day 15, paging to another month moves it to
                         // day 15 there. On day 31, paging to a 30-day month makes the date
                         // invalid, and the edit stays where it is.
                         const QDate date(year, month, edit->date().day());
                         if (date.isValid())
                             edit->setDate(date);
                     });
}
