// The employee editor's default weekly shifts, and the questions about what
// lies before a start working date that moved later.
#include "ui/people/modifyemployee.h"

#include <exception>
#include <utility>

#include <QComboBox>

#include "core/attendanceevent.h"
#include "core/employeeedit.h"
#include "core/errorhelper.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"
#include "ui/common/messagebox.h"
#include "ui/people/assignmenttrim.h"
#include "ui/people/editortext.h"

#include "ui_modifyemployee.h"

namespace {

constexpr int shiftTab = 3;
constexpr int unassigned = 0;

QString startDateQuestionTitle()
{
    return editorText("Confirm To Update The Start Working Date");
}

} // namespace

QComboBox *ModifyEmployee::weekdayCombo(int dayOfWeek) const
{
    QComboBox *const combos[] = {m_ui->cbMon, m_ui->cbTue, m_ui->cbWed, m_ui->cbThu,
                                 m_ui->CbFri, m_ui->cbSat, m_ui->cbSun};
    return combos[dayOfWeek - 1];
}

void ModifyEmployee::loadShifts()
{
    try {
        ShiftManager::getShifts(&shifts);
    } catch (const std::exception &) {
        // Without the list the Shifts tab offers nothing; the rest still works.
        shifts.clear();
    }
    if (shifts.empty()) {
        m_ui->groupBox->setEnabled(false);
        return;
    }
    for (int day = 1; day <= 7; ++day) {
        QComboBox *combo = weekdayCombo(day);
        combo->addItem(editorText("Not Assigned"));
        for (const Shift &shift : shifts)
            combo->addItem(QString::fromStdString(shift.Name));
    }
}

void ModifyEmployee::loadDefaultShifts()
{
    ShiftManager::getDefaultShifts(initialEmployeeId.toStdString(), &defaultShifts);
    for (const EmployeeShift &row : defaultShifts) {
        if (row.DayOfWeek < 1 || row.DayOfWeek > 7)
            continue;
        int index = unassigned;
        for (int i = 0; i < int(shifts.size()); ++i) {
            if (shifts[i].ID == row.ShiftID) {
                index = i + 1;
                break;
            }
        }
        weekdayCombo(row.DayOfWeek)->setCurrentIndex(index);
        for (int day = 1; day <= 7; ++day)
            loadedShiftIndex[day] = weekdayCombo(day)->currentIndex();
    }
}

// Without the stored rows the days would show "Not Assigned" and a save
// would replace rows it never read: the failure is shown and the Shifts tab
// is locked, so a save leaves the stored rows as they are.
void ModifyEmployee::loadDefaultShiftsOrShowFailure()
{
    try {
        loadDefaultShifts();
    } catch (const std::exception &failure) {
        defaultShifts.clear();
        loadedShiftIndex.clear();
        for (int day = 1; day <= 7; ++day) {
            if (weekdayCombo(day)->count() > 0)
                weekdayCombo(day)->setCurrentIndex(unassigned);
        }
        m_ui->groupBox->setEnabled(false);
        showError(editorText(failure.what()));
    }
}

// An overnight shift (its end at or before its start) runs into the next
// day; it overlaps the next day's shift when it ends after that one starts.
bool ModifyEmployee::shiftsOverlap(int dayIndex, int nextDayIndex) const
{
    if (shifts.empty() || dayIndex < 1 || nextDayIndex < 1)
        return false;
    const Shift &day = shifts[dayIndex - 1];
    const Shift &next = shifts[nextDayIndex - 1];
    if (timeOfDayDiffSecs(day.Start, day.End) < 0)
        return false;
    return timeOfDayDiffSecs(day.End, next.Start) >= 1;
}

void ModifyEmployee::checkConsecutiveDays()
{
    for (int day = 1; day <= 7; ++day) {
        const int next = day % 7 + 1;
        if (shiftsOverlap(weekdayCombo(day)->currentIndex(), weekdayCombo(next)->currentIndex())) {
            m_ui->tWtEmpInf->setCurrentIndex(shiftTab);
            throwRuntimeError(editorText("The shifts of the consecutive days are overlapped."));
        }
    }
}

EmployeeShift ModifyEmployee::buildDefaultShiftRow(int dayOfWeek, int shiftIndex) const
{
    const Shift &shift = shifts[shiftIndex - 1];
    EmployeeShift row;
    row.EmployeeID = employee.EmployeeID;
    row.ShiftID = shift.ID;
    row.FromDate = currentLocalTm();
    row.ToDate = row.FromDate;
    row.DayOfWeek = dayOfWeek;
    row.Enabled = 0;
    row.IsDefault = 1;
    row.ShiftName = shift.Name;
    row.EmployeeName = employee.FirstName + " " + employee.LastName;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    departmentDB->getDepartmentOfEmployee(employee.EmployeeID, &row.DepartmentName);
    return row;
}

void ModifyEmployee::assignDefaultShiftsOfNewEmployee()
{
    try {
        std::vector<EmployeeShift> rows;
        for (int day = 1; day <= 7; ++day) {
            const int index = weekdayCombo(day)->currentIndex();
            if (index >= 1)
                rows.push_back(buildDefaultShiftRow(day, index));
        }
        ShiftManager::assignChosenShifts(rows);
    } catch (const RetExcept &) {
        // A new employee is stored whole or not at all, and no default row
        // names a shift another program removed or renamed meanwhile.
        employeeDB->deleteEmployee(employee);
        throw;
    }
}

void ModifyEmployee::addChangedDefaultShift(int dayOfWeek)
{
    const auto loaded = loadedShiftIndex.find(dayOfWeek);
    const int loadedIndex = loaded == loadedShiftIndex.end() ? unassigned : loaded->second;
    const int current = weekdayCombo(dayOfWeek)->currentIndex();
    if (loadedIndex != current && loadedIndex < 1 && current >= 1)
        defaultShifts.push_back(buildDefaultShiftRow(dayOfWeek, current));
}

std::vector<EmployeeShift> ModifyEmployee::rebuildDefaultShiftRow() const
{
    std::vector<EmployeeShift> rebuilt;
    for (const EmployeeShift &row : defaultShifts) {
        if (row.DayOfWeek < 1 || row.DayOfWeek > 7)
            continue;
        const int index = weekdayCombo(row.DayOfWeek)->currentIndex();
        if (index < 1)
            continue;
        const Shift &shift = shifts[index - 1];
        EmployeeShift copy = row;
        copy.ShiftID = shift.ID;
        copy.ShiftName = shift.Name;
        copy.StartShift = shift.Start;
        copy.EndShift = shift.End;
        rebuilt.push_back(copy);
    }
    return rebuilt;
}

bool ModifyEmployee::weekdaysChanged() const
{
    if (shifts.empty())
        return false;
    for (int day = 1; day <= 7; ++day) {
        const auto loaded = loadedShiftIndex.find(day);
        const int loadedIndex = loaded == loadedShiftIndex.end() ? unassigned : loaded->second;
        if (weekdayCombo(day)->currentIndex() != loadedIndex)
            return true;
    }
    return false;
}

// Built before the employee row is updated, so new rows get the department
// stored before this edit. With every weekday as loaded no row is stored, so
// rows another program stored meanwhile stay.
void ModifyEmployee::prepareDefaultShifts(EmployeeEdit &edit)
{
    if (!weekdaysChanged())
        return;
    edit.replacesDefaultShifts = true;
    edit.shownDefaultShifts = defaultShifts;
    for (int day = 1; day <= 7; ++day)
        addChangedDefaultShift(day);
    edit.defaultShifts = rebuildDefaultShiftRow();
    // The loaded rows stay the base of the next OK until this one is stored.
    defaultShifts = edit.shownDefaultShifts;
}

bool ModifyEmployee::confirmDeleteAssignmentsBeforeStart(const struct tm &oldStart, const struct tm &newStart)
{
    const std::string id = initialEmployeeId.toStdString();
    const struct tm dayBefore = addDaysToTm(newStart, -1);
    std::vector<EmployeeShift> dated;
    ShiftManager::getDatedShiftAssignments(id, &dated, oldStart, dayBefore, true);
    std::vector<EmployeeException> absences;
    ExceptionManager::getExceptionAssignments(id, &absences, oldStart, dayBefore);
    if (dated.empty() && absences.empty())
        return true;
    if (!showQuestionBox(this, startDateQuestionTitle(),
                         editorText("There are existing assignments set prior to the new start working date. "
                                    "Do you want to delete them?")))
        return false;
    // Carried out with the employee row, once every check has passed.
    beforeStart.trimmedShiftRows = trimmedAssignments(dated, newStart);
    beforeStart.removedShiftRows = std::move(dated);
    beforeStart.trimmedAbsenceRows = trimmedAssignments(absences, newStart);
    beforeStart.removedAbsenceRows = std::move(absences);
    return true;
}

bool ModifyEmployee::confirmDeleteEventsBeforeStart(const struct tm &newStart)
{
    const std::string id = initialEmployeeId.toStdString();
    // Strictly before the new start: an event at 00:00:00 of that day is one
    // the new start date allows.
    const struct tm lastSecondBefore = addSecsToTm(newStart, -1);
    std::vector<AttendanceEvent> events;
    eventDB->getEvents(id, &events, 0, -1, nullptr, &lastSecondBefore);
    if (events.empty())
        return true;
    const AttendanceEvent latest = events.back();
    AttendanceEvent next;
    if (latest.EventType == VKR_EVENT_IN) {
        // The OUT of a pair that straddles the new start goes with its IN.
        eventDB->getNextEvent(id, &next, addSecsToTm(latest.EventTime, 1));
        if (!next.EmployeeID.empty() && next.EventType == VKR_EVENT_OUT)
            events.push_back(next);
    }
    if (!showQuestionBox(this, startDateQuestionTitle(),
                         editorText("There are existing events set prior to the new start working date. "
                                    "Do you want to delete them?")))
        return false;
    // Deleted with the employee row, once every check has passed; an IN
    // left without its OUT must still have no event after it but the one
    // read here.
    if (events.back().EventType == VKR_EVENT_IN)
        beforeStart.eventAfterRemovedId = next.EmployeeID.empty() ? 0 : next.ID;
    beforeStart.removedEvents = std::move(events);
    return true;
}
