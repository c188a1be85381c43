/*
 * Shows one employee's dated assignments of one shift on a month calendar, and stores either the
 * marked days or the employee's default weekly shifts for the shown month. Every page change or
 * shift pick goes through slotCurrentPageChanged. It first offers to save unsaved marks under the
 * old shift and page, then reads the month as read (monthAsRead), the shift's rows (loadedRows)
 * and the days other shifts block, and hands them to the calendar. Both writes go in one step
 * checked against a read, and takeOwnWrite folds this window's default write into monthAsRead.
 */
#include "ui/schedule/employeeassignment.h"

#include <algorithm>
#include <exception>

#include <QPixmap>
#include <QScopedValueRollback>
#include <QStandardItemModel>

#include "core/metatypes.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/shiftmanager.h"
#include "ui/common/defaultbuttonroom.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/common/tableviewswap.h"
#include "ui/schedule/assignmentcalendar.h"
#include "ui/schedule/assignmentrows.h"
#include "ui/schedule/calendarfiltermodel.h"
#include "ui/schedule/calendarwidget.h"
#include "ui/schedule/monthrows.h"
#include "ui/schedule/recordtable.h"
#include "ui/schedule/shifttable.h"

#include "ui_employeeassignment.h"

namespace {

// The number of selected indexes in one whole row of the shift list, which has eight headers.
// syncSelectedShift acts only on this count, so a selection of two rows (16 indexes) keeps the
// current shift.
constexpr int shiftColumns = 8;
// The end of the calendar's date range, passed to createCalendar.
const QDate lastAssignableDay(2034, 12, 31);

} // namespace

EmployeeAssignment::EmployeeAssignment(QWidget *parent, const Employee &employee)
    : CalendarDialog(parent, employee)
    , m_ui(new Ui::EmployeeAssignment)
{
    m_ui->setupUi(this);
    initialize();
}

EmployeeAssignment::~EmployeeAssignment()
{
    delete m_ui;
}

void EmployeeAssignment::initialize()
{
    // From 800 px wide each of the list's other columns takes
    // (width - 490) / 7 px more, which just above 800 leaves the last one
    // less than its header needs; at 860 its header shows whole, in bold.
    prepareForm(QSize(860, 640), m_ui->lblName, m_ui->lblError, m_ui->btApplyChanges);
    keepRoomForBoldText(m_ui->btApplyDefault);
    m_ui->btApplyDefault->hide();
    // Any read that fails below is shown in the error label, and the dialog stays open with what
    // was set up so far.
    try {
        setupCalendar();
        loadShiftTable();

        // These are connected only after setupCalendar has run, so its setCurrentPage does not
        // reach the slot; setupCalendar calls the slot itself.
        connect(calendar, &CalendarWidget::selectPrevMonth, this, &EmployeeAssignment::slotShowPrevMonth);
        connect(calendar, &CalendarWidget::selectNextMonth, this, &EmployeeAssignment::slotShowNextMonth);
        connect(calendar, &QCalendarWidget::currentPageChanged, this,
                &EmployeeAssignment::slotCurrentPageChanged);
        connect(calendar, &CalendarWidget::selectChanged, this, &EmployeeAssignment::slotSelectChanged);
        // This runs after loadShiftTable has selected the row of the chosen shift, so that
        // selection does not run slotSelectionChanged.
        connectTableSelection();

        std::vector<EmployeeShift> defaults;
        ShiftManager::getDefaultShiftRows(&defaults, employee.EmployeeID);
        // This is the only place that shows or hides the button, so without default rows it stays
        // hidden for the dialog's life.
        m_ui->btApplyDefault->setVisible(!defaults.empty());
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void EmployeeAssignment::setupCalendar()
{
    createCalendar(m_ui->frame, lastAssignableDay);

    // The dialog opens on this month, unless the employee has an assignment; then it opens on the
    // month of that assignment's last day, with its shift chosen.
    QDate page = QDate::currentDate();
    try {
        EmployeeShift latest;
        ShiftManager::getLatestShiftAssignment(employee.EmployeeID, &latest);
        // An empty EmployeeID means no assignment was found.
        if (!latest.EmployeeID.empty()) {
            page = dateOf(latest.ToDate);
            currentShift.ID = latest.ShiftID;
            currentShift.Name = latest.ShiftName;
            currentShift.Start = latest.StartShift;
            currentShift.End = latest.EndShift;
            calendar->setCurrentPage(page.year(), page.month());
        }
    } catch (const std::exception &) {
        // Without the latest assignment the dialog opens on this month,
        // with no shift chosen; the table read that follows reports a
        // database that cannot be read.
    }
    // Called directly because the page-change signal is not connected yet. No row of the shift
    // list is selected at this point, so syncSelectedShift changes nothing and the shift from the
    // latest assignment stays.
    slotCurrentPageChanged(calendar->yearShown(), calendar->monthShown());
}

void EmployeeAssignment::loadShiftTable()
{
    // The splash and the wait cursor last while the shifts are read and the list is filled.
    SplashGuard splash(this, QPixmap());
    OverrideCursorGuard cursor(Qt::WaitCursor);
    std::vector<Shift> shifts;
    ShiftManager::getShifts(&shifts);
    // With no shifts, both writes are turned off.
    if (shifts.empty()) {
        m_ui->btApplyChanges->setEnabled(false);
        m_ui->btApplyDefault->setEnabled(false);
    }
    const QStringList headers = {tr("ID"), tr("Name"),  tr("Before"), tr("From"),
                                 tr("To"), tr("After"), tr("Break"),  tr("Round")};
    replaceTableModel(m_ui->tblShift, shiftModel, newShiftTableModel(shifts, headers, this));

    // Selects the row of the shift already chosen, which comes from the latest assignment or is
    // kept across a reload.
    const auto shown = std::find_if(shifts.begin(), shifts.end(),
                                    [this](const Shift &shift) { return shift.ID == currentShift.ID; });
    if (shown != shifts.end()) {
        m_ui->tblShift->selectRow(int(shown - shifts.begin()));
        syncSelectedShift();
    } else {
        // With no row for the chosen shift, the calendar stays off until a row is picked;
        // slotSelectionChanged then turns it back on.
        m_ui->frame->setEnabled(false);
    }
    applyRecordTableSettings(m_ui->tblShift, this);
    adjustColumnWidths();
}

void EmployeeAssignment::syncSelectedShift()
{
    const QItemSelectionModel *selection = m_ui->tblShift->selectionModel();
    if (!selection || selection->selectedIndexes().size() != shiftColumns)
        return;
    const QModelIndex row = selection->selectedIndexes().first();
    // The Shift record sits in column 0 under Qt::UserRole; a row without one leaves currentShift
    // as it was.
    const QVariant record = shiftModel->index(row.row(), 0).data(Qt::UserRole);
    if (record.canConvert<Shift>())
        currentShift = record.value<Shift>();
}

void EmployeeAssignment::slotCurrentPageChanged(int year, int month)
{
    try {
        // An enabled Apply Changes button is taken to mean there are unsaved marks.
        const bool unsaved = m_ui->btApplyChanges->isEnabled();
        m_ui->btApplyChanges->setEnabled(false);
        calendar->clearFocus();
        m_ui->tblShift->setFocus();
        calendarModel->setMonth(month, year);
        // The order matters here. The question comes before syncSelectedShift and resetMonth, so a
        // save still uses the old shift and, through getMarkedDays, the old page's marks.
        promptUnsavedChanges(unsaved);
        syncSelectedShift();

        calendar->resetMonth();
        // Turned off again because a failed save in the question turns it back on; resetMonth has
        // already dropped the marks it kept.
        m_ui->btApplyChanges->setEnabled(false);
        assignedDays.clear();
        loadAssignedDays(month, year);
        loadUnavailableDays(month, year);

        // With no shift chosen, nothing is checked. A conflict turns Apply Default Shifts off.
        // Without a conflict it is turned on only when the month is new, so after a default write,
        // which reloads the same month, it stays off.
        const bool conflict = !currentShift.Name.empty() && defaultShiftsConflict(year, month);
        if (conflict)
            m_ui->btApplyDefault->setEnabled(false);
        else if (month != lastMonth || year != lastYear)
            m_ui->btApplyDefault->setEnabled(true);
        lastYear = year;
        lastMonth = month;
        calendar->setFocus();
        // The calendar is only updated when there is something to show, because resetMonth already
        // left the page empty.
        if (!assignedDays.isEmpty() || !unavailableDays.isEmpty())
            slotSetAssignedDates();
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void EmployeeAssignment::slotSetAssignedDates()
{
    // The stored days become the baseline and are marked; the gray days are set after them.
    calendar->setAssignedDays(assignedDays, true);
    calendar->setUnavailableDays(unavailableDays);
}

void EmployeeAssignment::loadAssignedDays(int month, int year)
{
    assignedDays.clear();
    loadedRows.clear();
    monthAsRead = {};
    // With no shift chosen, all three stay empty and nothing is read.
    if (currentShift.ID <= 0)
        return;
    // Read first: whatever changes after it refuses Apply Changes.
    ShiftManager::getShiftAssignmentsAsRead({employee.EmployeeID}, dayStartTm(firstOfMonth(year, month).addDays(-1)),
                                            dayEndTm(lastOfMonth(year, month).addDays(1)), &monthAsRead);
    struct tm from, to;
    monthPeriod(year, month, from, to);
    // Only rows of the chosen shift inside the month itself give the marked days; the wider read
    // above adds a day on each side.
    ShiftManager::getDatedAssignmentsOfShift(employee.EmployeeID, from, to, currentShift.ID, &loadedRows);
    assignedDays = daysCoveredInMonth(loadedRows, year, month);
}

std::vector<EmployeeShift> EmployeeAssignment::rowsOfDay(QDate day)
{
    std::vector<EmployeeShift> rows;
    // Every dated row of the employee on that one day, whatever its shift. Its rows decide whether
    // the month's first and last day are blocked from the day just outside the month.
    ShiftManager::getDatedShiftAssignments(employee.EmployeeID, &rows, dayStartTm(day), dayEndTm(day), true);
    return rows;
}

void EmployeeAssignment::loadUnavailableDays(int month, int year)
{
    unavailableDays.clear();
    // With no shift chosen, no day is blocked.
    if (currentShift.ID <= 0)
        return;
    struct tm from, to;
    monthPeriod(year, month, from, to);
    std::vector<EmployeeShift> others;
    ShiftManager::getAssignmentsOfOverlappingShifts(employee.EmployeeID, from, to, currentShift.ID, &others);

    // Adds a day only once, since several rows can block the same day.
    auto block = [this](int day) {
        if (!unavailableDays.contains(day))
            unavailableDays.append(day);
    };
    // The shown shift starts while a night shift of the day before still
    // runs, or runs on into a shift of the next day.
    auto spillsIntoShown = [this](const EmployeeShift &row) {
        return spillsPast(currentShift.Start, row.StartShift, row.EndShift);
    };
    auto shownSpillsInto = [this](const EmployeeShift &row) {
        return spillsPast(row.StartShift, currentShift.Start, currentShift.End);
    };

    const int lastDay = daysInMonth(month, year);
    // Example of the checks: a row of another shift covering day 10 blocks day 10, and also day 11
    // if it runs past the shown shift's start; a row covering day 11 that the shown shift runs
    // into blocks day 10. The i < lastDay tests keep the next day inside the month.
    for (int i = 1; i <= lastDay; ++i) {
        const QDate day(year, month, i);
        // Day 1 also looks back: a row on it that also covers the day before and runs into the
        // shown shift's start blocks day 1.
        if (i == 1) {
            for (const EmployeeShift &row : rowsOfDay(day)) {
                if (rowCoversDayOnWeekday(row, day.addDays(-1)) && spillsIntoShown(row))
                    block(1);
            }
        }
        // Every row of the day counts: a night shift listed after another
        // shift of that day still runs into the next morning.
        for (const EmployeeShift &row : others) {
            if (rowCoversDayOnWeekday(row, day)) {
                block(i);
                if (spillsIntoShown(row) && i < lastDay)
                    block(i + 1);
            } else if (i < lastDay && rowCoversDayOnWeekday(row, day.addDays(1)) && shownSpillsInto(row)) {
                block(i);
            }
        }
        // The last day looks ahead the same way, to the first day of the next month.
        if (i == lastDay) {
            for (const EmployeeShift &row : rowsOfDay(day)) {
                if (rowCoversDayOnWeekday(row, day.addDays(1)) && shownSpillsInto(row))
                    block(lastDay);
            }
        }
    }
    // Sorting is needed because one pass can block a day before the one before it: an earlier row
    // spills into day i+1, then a later row covers day i.
    std::sort(unavailableDays.begin(), unavailableDays.end());
}

void EmployeeAssignment::slotSelectionChanged(const QItemSelection &, const QItemSelection &)
{
    // insideTableSignal is true only while this runs; the rollback restores it on return.
    const QScopedValueRollback<bool> inSignal(insideTableSignal, true);
    try {
        // Turns the calendar back on after loadShiftTable turned it off because no row was chosen.
        m_ui->frame->setEnabled(true);
        slotClearError();
        // Takes the same path as a page change: the question about unsaved marks still names the
        // old shift, and only after it is the new row's shift taken.
        slotCurrentPageChanged(calendar->yearShown(), calendar->monthShown());
        m_ui->btApplyChanges->setEnabled(false);
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void EmployeeAssignment::slotSelectChanged(bool changed)
{
    // With no shift chosen, the button is left as it is.
    if (!currentShift.Name.empty())
        m_ui->btApplyChanges->setEnabled(changed);
}



void EmployeeAssignment::promptUnsavedChanges(bool unsaved)
{
    if (!unsaved)
        return;
    // On yes, the marks are stored by the same handler as the Apply Changes button.
    if (askToSaveUnsaved(tr(" on shift "), currentShift.Name, tr("Employee Assignment"),
                         tr("The assignment of employee "), tr(" is not saved. Do you want to save it?")))
        on_btApplyChanges_clicked();
}

void EmployeeAssignment::on_btApplyChanges_clicked()
{
    // The button stays off during the write; only failures other than a refused read turn it back
    // on.
    m_ui->btApplyChanges->setEnabled(false);
    QList<int> days;
    int month = 0, year = 0;
    // When called from the question on a page change, these name the page being left, not the page
    // shown.
    calendar->getMarkedDays(days, month, year);
    try {
        EmployeeShift rowTemplate;
        rowTemplate.EmployeeID = employee.EmployeeID;
        rowTemplate.EmployeeName = employeeFullName(employee).toStdString();
        departmentDB->getDepartmentOfEmployee(employee.EmployeeID, &rowTemplate.DepartmentName);
        rowTemplate.Enabled = 1;
        rowTemplate.IsDefault = 0;
        rowTemplate.ShiftID = currentShift.ID;
        rowTemplate.ShiftName = currentShift.Name;
        rowTemplate.StartShift = currentShift.Start;
        rowTemplate.EndShift = currentShift.End;

        // monthWrite turns the marks, set against loadedRows, into rows to remove and insert, plus
        // the loaded rows after the write. The gray days are passed so that what is stored on them
        // is kept.
        const MonthWrite<EmployeeShift> write =
            monthWrite(rowTemplate, year, month, days, calendar->grayDaysOfMarks(), loadedRows);
        // One step, and only over the month as it was read: a failure or a
        // change another program made meanwhile keeps the month as stored.
        ShiftManager::replaceShiftAssignmentsAsRead(monthAsRead, &currentShift, write.removed, write.inserted);
        // Brings the read up to date with this write, so a second Apply on the same page is
        // checked against what is now stored.
        replaceRowsAsRead(monthAsRead, write.removed, write.inserted);
        loadedRows = write.loaded;
        // The saved days become the new baseline; they are already marked, so they are not marked
        // again.
        calendar->setAssignedDays(days, false);
        showError(tr("Assignment was changed successfully."), false);
        // The write can add or remove a conflict with the default shifts.
        m_ui->btApplyDefault->setEnabled(!defaultShiftsConflict(year, month));
        calendar->setFocus();
    } catch (const RetExcept &e) {
        // Any other failure keeps the marks and turns Apply back on, so the save can be tried
        // again.
        if (e.getCode() != VKR_DB_ROW_CHANGED) {
            showError(afterToldBeforeMarks(tr(e.what())), true);
            m_ui->btApplyChanges->setEnabled(true);
            return;
        }
        // The marks were made on a month another program changed since:
        // it is shown as stored now. After a write of this window the
        // general text would say that nothing was changed.
        showRefusalAsStored(toldBeforeMarks.isEmpty()
                                ? tr(e.what())
                                : afterToldBeforeMarks(tr("The marks were not stored because another program "
                                                          "changed the month meanwhile; the page now shows it "
                                                          "as it is stored.")));
    } catch (const std::exception &e) {
        // As with other result codes, the marks stay and Apply can be tried again.
        showError(afterToldBeforeMarks(tr(e.what())), true);
        m_ui->btApplyChanges->setEnabled(true);
    }
}

QString EmployeeAssignment::afterToldBeforeMarks(const QString &failure) const
{
    // Example: with toldBeforeMarks set to "Default shift(s) was applied successfully." and a
    // failure text F, the result is that text, a space, then F; when toldBeforeMarks is empty, the
    // result is F alone.
    return toldBeforeMarks.isEmpty() ? failure : toldBeforeMarks + QLatin1Char(' ') + failure;
}

void EmployeeAssignment::connectTableSelection()
{
    // The connection is bound to the table's current selection model, so it is made again after
    // the list is reloaded.
    connect(m_ui->tblShift->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &EmployeeAssignment::slotSelectionChanged);
}

void EmployeeAssignment::reloadShownMonth()
{
    // Turned off first, so the page reload asks nothing and the unsaved marks are dropped.
    m_ui->btApplyChanges->setEnabled(false);
    // The list too: the shown row may be what another program changed.
    loadShiftTable();
    connectTableSelection();
    slotCurrentPageChanged(calendar->yearShown(), calendar->monthShown());
}

// The window's own write is not another program's: the month the marks
// were made on is taken on as written, and unsaved marks are laid over the
// days as stored now, so the question the page loader asks next stores
// them over this write; a write of another program still refuses them.
void EmployeeAssignment::takeOwnWrite(const std::vector<EmployeeShift> &removed,
                                      const std::vector<EmployeeShift> &inserted, int year, int month)
{
    // With no shift chosen, no month was read and nothing is updated.
    if (currentShift.ID <= 0)
        return;
    // The default write and monthAsRead cover the same days (the month plus a day on each side),
    // so the read takes in the write as if it had been read after it.
    replaceRowsAsRead(monthAsRead, removed, inserted);
    const QDate first = firstOfMonth(year, month), last = lastOfMonth(year, month);
    loadedRows.clear();
    // loadedRows is rebuilt from the updated read as the chosen shift's rows that touch the month.
    // A row ending on the 1st counts; a row ending the day before does not.
    for (const EmployeeShift &row : monthAsRead.rows) {
        if (row.ShiftID == currentShift.ID && dateOf(row.FromDate) <= last && first <= dateOf(row.ToDate))
            loadedRows.push_back(row);
    }
    // Without unsaved marks, the page reload that follows reads the month again, so only the rows
    // need updating.
    if (!m_ui->btApplyChanges->isEnabled())
        return;
    // The gray days are read again because the write may have added rows of overlapping shifts.
    loadUnavailableDays(month, year);
    calendar->rebaseMarks(daysCoveredInMonth(loadedRows, year, month), unavailableDays);
}

// Example: an employee who started on the 14th of the shown month gets the 14th; one who started
// before the month gets the 1st.
QDate EmployeeAssignment::defaultFirstDay(int year, int month) const
{
    // From the start working day in its first month.
    return std::max(firstOfMonth(year, month), dateOf(employee.StartedDay));
}

// Every default row gets the same span, first..last, and is turned on; with no default rows the
// result is empty.
std::vector<EmployeeShift> EmployeeAssignment::defaultRowsOver(QDate first, QDate last) const
{
    std::vector<EmployeeShift> rows;
    ShiftManager::getDefaultShiftRows(&rows, employee.EmployeeID);
    for (EmployeeShift &row : rows) {
        row.FromDate = dayStartTm(first);
        row.ToDate = dayEndTm(last);
        row.Enabled = 1;
    }
    return rows;
}

bool EmployeeAssignment::defaultShiftsConflict(int year, int month)
{
    const QDate first = defaultFirstDay(year, month), last = lastOfMonth(year, month);
    std::vector<EmployeeShift> rows = defaultRowsOver(first, last);
    if (rows.empty())
        return false;
    // Off exactly where Apply Default Shifts would be refused: the stored
    // rows of the day on each side count for a night shift.
    std::vector<EmployeeShift> stored;
    ShiftManager::getDatedShiftAssignments(employee.EmployeeID, &stored, dayStartTm(first.addDays(-1)),
                                           dayEndTm(last.addDays(1)), false);
    std::vector<EmployeeShift> scratch;
    // Only the yes/no answer is used; the rows that would be replaced go to scratch and are
    // dropped.
    return defaultRowsRefused(rows, stored, first, last, &scratch);
}

void EmployeeAssignment::on_btApplyDefault_clicked()
{
    // The button is turned off at once and turned back on only by a failed write. A warning or
    // Cancel leaves it off until a new month or a stored Apply Changes turns it on.
    m_ui->btApplyDefault->setEnabled(false);
    const int year = calendar->yearShown(), month = calendar->monthShown();
    try {
        const QDate first = defaultFirstDay(year, month), last = lastOfMonth(year, month);
        // Before the check and the question: a row another program stores
        // after it refuses the write. The day on each side counts for a
        // night shift.
        RowsAsRead<EmployeeShift> read;
        ShiftManager::getShiftAssignmentsAsRead({employee.EmployeeID},
                                                dayStartTm(firstOfMonth(year, month).addDays(-1)),
                                                dayEndTm(last.addDays(1)), &read);
        // The read above starts at the month's first day, not at defaultFirstDay, so it covers the
        // same days as monthAsRead, which takeOwnWrite relies on.
        std::vector<EmployeeShift> rows = defaultRowsOver(first, last);
        defaultFrom = dayStartTm(first);
        defaultTo = dayEndTm(last);

        std::vector<EmployeeShift> replaced;
        // replaced is filled with rows that are later passed to the write as removed.
        if (defaultRowsRefused(rows, read.rows, first, last, &replaced)) {
            showMessageBox(this, tr("Warning Assignment"),
                           tr("Cannot assign default shifts for employee(s). Another shift (overlapping "
                              "with default shifts) has been assigned to them. Please remove their "
                              "overlap assignment before applying default shifts!"),
                           QMessageBox::Warning);
            return;
        }

        // The rows already stored in the default span; with none, the defaults are added without a
        // question.
        std::vector<EmployeeShift> existing;
        ShiftManager::getDatedShiftAssignments(employee.EmployeeID, &existing, defaultFrom, defaultTo, false);
        std::vector<EmployeeShift> kept;
        if (!existing.empty()) {
            // Yes keeps the stored rows, and only the rows in replaced go.
            const QMessageBox::StandardButton answer = showYesNoHiddenCancelBox(
                this, tr("Confirm Assignment Default Shift"),
                tr("Click Yes button if you want to apply default shifts but keep the previous "
                   "assignments. Click No button if you want to apply defaults shifts but clear all "
                   "previous assignments."),
                QMessageBox::Yes);
            if (answer == QMessageBox::Cancel)
                return;
            // No removes every stored row in the span, skipping those already in replaced. Their
            // parts outside first..last come back, trimmed against the defaults.
            if (answer == QMessageBox::No) {
                for (const EmployeeShift &row : existing) {
                    if (std::find(replaced.begin(), replaced.end(), row) == replaced.end())
                        replaced.push_back(row);
                }
                kept = trimAgainst(keepPartsOutsidePeriod(existing, first, last), rows);
            }
        }
        // The kept parts go in with the defaults in the same write.
        rows.insert(rows.end(), kept.begin(), kept.end());
        // One step: a failure leaves every stored row as it was, and a row
        // another program removed after the reads above refuses it all.
        ShiftManager::replaceShiftAssignmentsAsRead(read, nullptr, replaced, rows);
        // This runs before the reload so that unsaved marks are rebased over this write, and the
        // reload's question can then store them.
        takeOwnWrite(replaced, rows, year, month);
        const QString applied = tr("Default shift(s) was applied successfully.");
        showError(applied, false);
        // The loader may save unsaved marks after its question.
        const QScopedValueRollback<QString> told(toldBeforeMarks, applied);
        // The month has not changed, so the reload leaves Apply Default Shifts off;
        // toldBeforeMarks holds the success text only for this call.
        slotCurrentPageChanged(year, month);
    } catch (const RetExcept &e) {
        // A refused read shows the month as it is stored; either way the button comes back on.
        if (e.getCode() == VKR_DB_ROW_CHANGED)
            showRefusalAsStored(tr(e.what()));
        else
            showError(tr(e.what()), true);
        m_ui->btApplyDefault->setEnabled(true);
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
        m_ui->btApplyDefault->setEnabled(true);
    }
}



void EmployeeAssignment::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    adjustColumnWidths();
}

void EmployeeAssignment::adjustColumnWidths()
{
    // Seven base widths for the first seven of the list's eight columns.
    fitTable(m_ui->tblShift, {40, 90, 75, 75, 75, 75, 55}, m_ui->frame, m_ui->groupBox);
}
