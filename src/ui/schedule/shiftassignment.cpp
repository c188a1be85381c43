/*
 * Builds the stored rows that assign shifts to the chosen employees and checks them before a job
 * takes them. Apply Changes makes one row template from the selected shift table row, expands it
 * per employee over the period's checked weekdays, and runs the conflict tests through
 * applyChanges. Apply Default Shifts reads the stored rows around the period and turns each
 * employee's default rows into dated rows. It checks them, optionally clears earlier rows, and
 * starts an AssignmentThread. readSelectedShift sets currentShift, which hasBoundaryConflict reads
 * afterwards.
 */
#include "ui/schedule/shiftassignment.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/shiftmanager.h"
#include "ui/common/defaultbuttonroom.h"
#include "ui/common/formteardown.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/common/typedtimeinput.h"
#include "ui/schedule/assignmentrows.h"
#include "ui/schedule/assignmentthread.h"
#include "ui/schedule/shifttable.h"

#include "ui_shiftassignment.h"

namespace {

struct tm dayTm(QDate day, QTime time)
{
    return qDateTimeToTm(QDateTime(day, time));
}

} // namespace

ShiftAssignment::ShiftAssignment(QWidget *parent, QWidget *mainWindow, QStandardItemModel *shiftModel)
    : AssignmentDialog(parent)
    , m_ui(new Ui::ShiftAssignment)
    , mainWindow(mainWindow)
{
    keepPageList(shiftModel);
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    // Apply Default stays off until choiceChanged or periodAccepted enables it.
    m_ui->btApplyDefault->setEnabled(false);
    setUpChoice(assignmentFormOf(m_ui), {tr("Employees"), tr("Departments"), tr("Warning Assignment")});
    resize(800, 700);
    keepRoomForBoldText(m_ui->btApplyDefault);
    keepRoomForBoldText(m_ui->btApplyChanges);
    setUpShiftTable();
    m_ui->btApplyChanges->setEnabled(false);
    // The table may have no selection model yet. Qt::UniqueConnection keeps the same connection
    // made again in readListAgain from calling the slot twice.
    if (m_ui->tblShift->selectionModel())
        connect(m_ui->tblShift->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &ShiftAssignment::slotSelectionShiftTableChanged, Qt::UniqueConnection);
}

ShiftAssignment::~ShiftAssignment()
{
    detachFormFrom(this);
    delete m_ui;
}

void ShiftAssignment::setUpShiftTable()
{
    showPageList(m_ui->tblShift, {0, 6, 7});
    adjustColumnWidths();
}

void ShiftAssignment::adjustColumnWidths()
{
    // Each of the eight columns gets the same extra width. At 800 pixels wide, (800 - 490) / 7 =
    // 44, so column 1 becomes 144. Below 800 the base widths stand.
    const int extra = width() >= 800 ? (width() - 490) / 7 : 0;
    const int baseWidths[] = {40, 100, 75, 75, 75, 75, 45, 45};
    for (int column = 0; column < 8; ++column)
        m_ui->tblShift->setColumnWidth(column, extra + baseWidths[column]);
}

void ShiftAssignment::resizeEvent(QResizeEvent *event)
{
    AssignmentDialog::resizeEvent(event);
    adjustColumnWidths();
}

void ShiftAssignment::choiceChanged()
{
    m_ui->btApplyDefault->setEnabled(true);
}

void ShiftAssignment::periodAccepted()
{
    m_ui->btApplyDefault->setEnabled(true);
}

void ShiftAssignment::readListAgain()
{
    std::vector<Shift> shifts;
    ShiftManager::getShifts(&shifts);
    QTableView *table = m_ui->tblShift;
    showListReadAgain(table, newShiftTableModel(shifts, listHeaders(), this), {0, 6, 7});
    // After the swap the view may hold a new selection model, so the signal is connected again and
    // the apply button is recomputed for the new rows.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ShiftAssignment::slotSelectionShiftTableChanged, Qt::UniqueConnection);
    adjustColumnWidths();
    updateApplyButton();
}

void ShiftAssignment::slotSelectionShiftTableChanged(const QItemSelection &, const QItemSelection &)
{
    slotClearError();
    updateApplyButton();
}

void ShiftAssignment::on_tblShift_clicked(const QModelIndex &)
{
    updateApplyButton();
}

EmployeeShift ShiftAssignment::readSelectedShift()
{
    const QItemSelectionModel *selection = m_ui->tblShift->selectionModel();
    if (!selection || selection->selectedIndexes().isEmpty())
        throw RetExcept(VKR_ASSIGN_NO_SHIFT_SELECTED);
    // Only the first selected cell counts: column 0 of its row gives the listed shift ID.
    const int listedId = selection->selectedIndexes().first().siblingAtColumn(0).data().toInt();
    // Cleared first so values from an earlier read cannot survive a failed lookup. It stays set
    // for hasBoundaryConflict.
    currentShift = Shift();
    ShiftManager::getShift(listedId, &currentShift);
    // Another program deleted the listed shift: no row may name it.
    if (currentShift.ID != listedId || listedId <= 0)
        throw RetExcept(VKR_DB_ROW_CHANGED);

    // The template carries only the shift. Employee fields and dates are filled later, and every
    // row made from it is enabled and not a default.
    EmployeeShift rowTemplate;
    rowTemplate.ShiftID = currentShift.ID;
    rowTemplate.ShiftName = currentShift.Name;
    rowTemplate.StartShift = currentShift.Start;
    rowTemplate.EndShift = currentShift.End;
    rowTemplate.Enabled = 1;
    rowTemplate.IsDefault = 0;
    return rowTemplate;
}

std::vector<EmployeeShift> ShiftAssignment::makeAssignmentRows()
{
    // The checks throw at the first failure, before any storage is read. readSelectedShift also
    // sets currentShift.
    checkSelection();
    validatePeriod();
    EmployeeShift rowTemplate = readSelectedShift();
    const QList<int> weekdays = checkedWeekdays();
    std::vector<EmployeeShift> rows;
    // One template is reused: each pass overwrites only the employee ID, name and department
    // before the period is expanded for that employee. processEvents keeps the dialog painting
    // between employees.
    for (const AssignedEmployee &employee : selectedEmployees()) {
        rowTemplate.EmployeeID = employee.id;
        rowTemplate.EmployeeName = employee.name;
        rowTemplate.DepartmentName = departmentOf(employee.id);
        const std::vector<EmployeeShift> made =
            ::makeAssignmentRows(rowTemplate, firstDay(), lastDay(), weekdays);
        rows.insert(rows.end(), made.begin(), made.end());
        QCoreApplication::processEvents();
    }
    return rows;
}

std::vector<EmployeeShift> ShiftAssignment::rowsOfDay(QDate day)
{
    std::vector<EmployeeShift> rows;
    for (const AssignedEmployee &employee : selectedEmployees()) {
        // The storage refuses a list that is not empty.
        std::vector<EmployeeShift> own;
        ShiftManager::getDatedShiftAssignments(employee.id, &own, dayTm(day, QTime(0, 0)),
                                               dayTm(day, QTime(23, 59, 59)), true);
        rows.insert(rows.end(), own.begin(), own.end());
        QCoreApplication::processEvents();
    }
    return rows;
}

// A night shift on the day before the period still running when the new
// shift starts, or a new night shift still running when a shift of the day
// after the period starts.
bool ShiftAssignment::hasBoundaryConflict()
{
    // Qt numbers Monday 1 to Sunday 7. For a period starting on a Monday, only rows read for that
    // day whose weekday is 7 are tested.
    const int weekdayBefore = firstDay().addDays(-1).dayOfWeek();
    for (const EmployeeShift &row : rowsOfDay(firstDay())) {
        // spillsPast gets the new shift's start and the stored row's hours; the second loop swaps
        // the roles. Both use currentShift as readSelectedShift last set it.
        if (row.DayOfWeek == weekdayBefore && spillsPast(currentShift.Start, row.StartShift, row.EndShift))
            return true;
    }
    const int weekdayAfter = lastDay().addDays(1).dayOfWeek();
    for (const EmployeeShift &row : rowsOfDay(lastDay())) {
        if (row.DayOfWeek == weekdayAfter && spillsPast(row.StartShift, currentShift.Start, currentShift.End))
            return true;
    }
    return false;
}

void ShiftAssignment::on_btApplyChanges_clicked()
{
    // The || chain stops at the first conflict. adjustShiftAssignments, which may change rows and
    // fill replaced, runs only when no night shift crosses into the next day. The boundary test
    // runs only after both pass.
    applyChanges<EmployeeShift>(
        [this] { return makeAssignmentRows(); },
        [this](std::vector<EmployeeShift> &rows, std::vector<EmployeeShift> *replaced,
               const std::vector<EmployeeShift> &stored) {
            // Before the widening: only the days of the period are new.
            return nightShiftRunsIntoNextDay(rows, stored, firstDay(), lastDay())
                   || ShiftManager::adjustShiftAssignments(rows, replaced) || hasBoundaryConflict();
        },
        tr("Cannot assign this shift for employee(s). Another shift (overlapping with this shift) has been "
           "assigned to them. Please remove their overlap assignment before applying this shift!"));
}

std::vector<EmployeeShift> ShiftAssignment::collectDefaultRows()
{
    std::vector<EmployeeShift> rows;
    for (const AssignedEmployee &employee : selectedEmployees()) {
        std::vector<EmployeeShift> own;
        ShiftManager::getDefaultShiftRows(&own, employee.id);
        rows.insert(rows.end(), own.begin(), own.end());
    }
    // As dated rows of the period; weekday, shift and names stay.
    const struct tm from = dayTm(firstDay(), QTime(0, 0));
    const struct tm to = dayTm(lastDay(), QTime(23, 59, 59));
    // Every row gets the same whole-period dates and is enabled. processEvents per row keeps the
    // dialog responsive for long lists.
    for (EmployeeShift &row : rows) {
        row.FromDate = from;
        row.ToDate = to;
        row.Enabled = 1;
        QCoreApplication::processEvents();
    }
    return rows;
}

std::vector<EmployeeShift> ShiftAssignment::existingRowsInPeriod()
{
    std::vector<EmployeeShift> rows;
    for (const AssignedEmployee &employee : selectedEmployees()) {
        std::vector<EmployeeShift> own;
        ShiftManager::getDatedShiftAssignments(employee.id, &own, dayTm(firstDay(), QTime(0, 0)),
                                               dayTm(lastDay(), QTime(23, 59, 59)), false);
        rows.insert(rows.end(), own.begin(), own.end());
    }
    return rows;
}

QMessageBox::StandardButton ShiftAssignment::askApplyDefaultMode()
{
    // Yes is the default button. The caller takes any answer other than Yes or No as cancel.
    return showYesNoHiddenCancelBox(
        this, tr("Confirm Assignment Default Shift"),
        tr("Click Yes button if you want to apply default shifts but keep the previous assignments. Click No "
           "button if you want to apply defaults shifts but clear all previous assignments."),
        QMessageBox::Yes);
}

void ShiftAssignment::on_btApplyDefault_clicked()
{
    if (!typedTimesAccepted(this))
        return;
    // Turned off before any work so a second click cannot start another job. The early returns
    // below leave it off.
    m_ui->btApplyDefault->setEnabled(false);
    slotClearError();
    // Lets the disabled button and the cleared error paint before the reads block the dialog.
    QCoreApplication::processEvents();
    try {
        std::vector<EmployeeShift> newRows;
        std::vector<EmployeeShift> replaced;
        RowsAsRead<EmployeeShift> read;
        bool conflict = false;
        {
            // These guards end when the block closes, before any message box. They also end when a
            // check throws, before showFailure runs.
            WidgetDisableGuard disabled(this);
            OverrideCursorGuard cursor(Qt::WaitCursor);
            checkSelection();
            validatePeriod();
            std::vector<std::string> employeeIds;
            for (const AssignedEmployee &employee : selectedEmployees())
                employeeIds.push_back(employee.id);
            // Before the check and the question: a row another program
            // stores after it refuses the job.
            ShiftManager::getShiftAssignmentsAsRead(employeeIds, dayTm(firstDay().addDays(-1), QTime(0, 0)),
                                                    dayTm(lastDay().addDays(1), QTime(23, 59, 59)), &read);
            newRows = collectDefaultRows();
            // The read holds the day on each side: a night shift counts
            // across the period's ends too.
            conflict = defaultRowsRefused(newRows, read.rows, firstDay(), lastDay(), &replaced);
        }
        if (conflict) {
            showMessageBox(this, tr("Warning Assignment"),
                           tr("Cannot assign default shifts for employee(s). Another shift (overlapping with "
                              "default shifts) has been assigned to them. Please remove their overlap assignment "
                              "before applying default shifts!"),
                           QMessageBox::Warning, false);
            return;
        }
        mergeAssignmentRows(newRows);

        std::vector<EmployeeShift> keptParts;
        const std::vector<EmployeeShift> existing = existingRowsInPeriod();
        // With no stored rows in the period there is nothing to keep or clear, so no question is
        // asked.
        if (!existing.empty()) {
            const QMessageBox::StandardButton answer = askApplyDefaultMode();
            // Any other answer cancels with no job started.
            if (answer != QMessageBox::Yes && answer != QMessageBox::No)
                return;
            if (answer == QMessageBox::No) {
                // No clears every existing row. Each is added to replaced once, compared with
                // operator==, beside any rows already there.
                for (const EmployeeShift &row : existing) {
                    if (std::find(replaced.begin(), replaced.end(), row) == replaced.end())
                        replaced.push_back(row);
                }
                // The days of the cleared rows outside the period stay, apart
                // from those a widened new row of the same shift now covers.
                keptParts = trimAgainst(keepPartsOutsidePeriod(existing, firstDay(), lastDay()), newRows);
            }
        }
        auto *thread = new AssignmentThread(this, 2);
        thread->setDefaultShiftAssignments(replaced, newRows, keptParts, read);
        startJob(thread);
    } catch (const std::exception &e) {
        // Failed checks and storage errors from anywhere in the try block end here, with no job
        // started.
        showFailure(e);
    }
}
