// The assignment calendars' Apply Changes on a company of 500 employees
// with three years of assignments (day and night shifts Monday to Friday,
// default weekly rows, vacations and short absences):
//
//     build/bench/bench_calendarapply [--benchmark_filter=...]
//
// Each run opens the shift or the absence calendar (offscreen) of one
// employee on the month of the latest assignment, marks or unmarks one day
// with a click and presses Apply Changes, or turns the page forward and
// back. Apply Changes now checks, in its write transaction, that every row
// of the employee over the month is still stored as the page read it; the
// page reads that list when it loads a month.
//
// Measured on the shared 8-core machine under load, medians of 5, real
// time, the build before the check ("old") against this one:
//                              old        new
//   ShiftCalendarApply         1.90 ms    2.07 ms   (old spread 45%)
//   AbsenceCalendarApply       11.3 ms    0.76 ms   (old spread 14%)
//   ShiftCalendarTwoPages      1.58 ms    2.19 ms
//   AbsenceCalendarTwoPages    2.46 ms    2.64 ms
//
// ShiftCalendarApplyDefaultThenMarks: a day marked, Apply Default Shifts
// keeping the month's rows, Yes to the unsaved marks. The build before
// refused the marks over the window's own write and reloaded the list and
// the month (11.0-13.3 ms); this one stores them (4.8-7.6 ms), medians of
// 5 over two runs each.
//
// ShiftCalendarTwoPagesBesideOtherShifts: an early shift shown beside a day
// and a night shift on every weekday. Each day's blocked-day check now looks
// at every other row of the day instead of stopping at the first: medians
// of 5, 3.33 ms before, 3.07 ms and 5.21 ms after (ShiftCalendarTwoPages in
// the same runs: 2.00 ms, 1.78 ms and 2.86 ms), so no cost above the noise.
//
// ShiftCalendarApplyOverGrayStoredDays and AbsenceCalendarApplyOverGray-
// StoredDays: Apply Changes on a month whose gray days are stored for the
// shown shift (every weekday, in rows that hold gray days only: they stay
// as stored) or kind (two days in weekday rows that also hold others: they
// come back as one-day rows). The build before lost those rows. Medians of
// 5, the two builds by turns, two rounds:
//                                          old             new
//   ShiftCalendarApplyOverGrayStoredDays   1.99, 2.07 ms   2.08, 1.83 ms
//   AbsenceCalendarApplyOverGrayStoredDays 1.57, 1.39 ms   1.69, 1.61 ms
//   ShiftCalendarApply                     1.69, 1.62 ms   2.14, 1.76 ms
//   AbsenceCalendarApply                   0.74, 0.71 ms   0.92, 0.77 ms
// (spread up to 25%), so no cost above the noise.
//
// A new row that meets stored rows at the month's ends now reaches to the
// earliest start and the latest end among them, so overlapping stored rows
// lose no day. Medians of 5, the two builds by turns, two rounds:
//                              old             new
//   ShiftCalendarApply         1.86, 2.78 ms   1.84, 2.47 ms
//   AbsenceCalendarApply       0.73, 1.04 ms   0.71, 1.00 ms
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QMouseEvent>

#include "benchsupport.h"
#include "core/employee.h"
#include "core/metatypes.h"
#include "core/timehelpers.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "services/iemployeedb.h"
#include "services/shiftmanager.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"
#include "ui/common/messagebox.h"
#include "ui/schedule/calendarfiltermodel.h"
#include "ui/schedule/calendarwidget.h"
#include "ui/schedule/employeeassignment.h"
#include "ui/schedule/monthrows.h"
#include "ui/schedule/viewemployeeexception.h"

namespace {

BenchEnvironment *environment = nullptr;
SyntheticCompany company;

// A day of the shown month in the calendar's day table.
QModelIndex dayCell(CalendarWidget *calendar, int wanted)
{
    QAbstractItemModel *model = calendar->dayView()->model();
    for (int row = 1; row <= 6; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const int day = model->index(row, column).data().toInt();
            if (day == wanted && CalendarFilterModel::isDayInShownMonth(row, day) && !(row == 4 && day < 15))
                return model->index(row, column);
        }
    }
    return {};
}

void clickDay(CalendarWidget *calendar, int day)
{
    const QPoint centre = calendar->dayView()->visualRect(dayCell(calendar, day)).center();
    QWidget *viewport = calendar->dayView()->viewport();
    const QPointF global = viewport->mapToGlobal(QPointF(centre));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(centre), global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(centre), global, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(viewport, &release);
}

template <class Dialog>
std::unique_ptr<Dialog> openCalendar(std::size_t employeeIndex = 99)
{
    Employee employee;
    employeeDB->getEmployee(company.employeeIds[employeeIndex], &employee);
    auto dialog = std::make_unique<Dialog>(nullptr, employee);
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

// Apply Changes of the dialog, timed (between paused parts); false, with
// the run skipped, unless it stored.
template <class Dialog>
bool timedApply(benchmark::State &state, Dialog *dialog)
{
    auto *apply = dialog->template findChild<QPushButton *>("btApplyChanges");
    const QLabel *message = dialog->template findChild<QLabel *>("lblError");
    state.ResumeTiming();
    apply->click();
    state.PauseTiming();
    if (!message->text().contains("successfully")) {
        state.SkipWithError(message->text().toStdString().c_str());
        return false;
    }
    return true;
}

template <class Dialog>
void BM_ApplyChanges(benchmark::State &state)
{
    auto dialog = openCalendar<Dialog>();
    auto *calendar = dialog->template findChild<CalendarWidget *>();
    for (auto _ : state) {
        state.PauseTiming();
        // The month's 13th, marked and unmarked by turns.
        clickDay(calendar, 13);
        if (!timedApply(state, dialog.get()))
            break;
        state.ResumeTiming();
    }
}

template <class Dialog>
void BM_TurnPage(benchmark::State &state)
{
    auto dialog = openCalendar<Dialog>();
    auto *calendar = dialog->template findChild<CalendarWidget *>();
    for (auto _ : state) {
        calendar->showNextMonth();
        calendar->showPreviousMonth();
    }
}

// A day marked, then Apply Default Shifts on the month, keeping its rows
// (Yes), and Yes to the unsaved-marks question that follows: the marks are
// stored over the window's own write.
void BM_ShiftCalendarApplyDefaultThenMarks(benchmark::State &state)
{
    auto dialog = openCalendar<EmployeeAssignment>();
    auto *calendar = dialog->findChild<CalendarWidget *>();
    const QLabel *message = dialog->findChild<QLabel *>("lblError");
    setMessageBoxChoiceFunction([](const MessageBoxRequest &) { return QMessageBox::Yes; });
    setMessageBoxAnswerFunction([](const MessageBoxRequest &) { return true; });
    for (auto _ : state) {
        state.PauseTiming();
        clickDay(calendar, 13);
        state.ResumeTiming();
        QMetaObject::invokeMethod(dialog.get(), "on_btApplyDefault_clicked");
        state.PauseTiming();
        if (!message->text().contains("successfully")) {
            state.SkipWithError(message->text().toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
    setMessageBoxChoiceFunction({});
    setMessageBoxAnswerFunction({});
}

// A shift of the given hours, its registration window an hour wider on
// each side, stored.
Shift storedShiftOfHours(const std::string &name, QTime start, QTime end)
{
    const QDate editingDay(2022, 1, 1);
    Shift shift;
    shift.Name = name;
    shift.Start = qDateTimeToTm(QDateTime(editingDay, start));
    shift.End = qDateTimeToTm(QDateTime(editingDay, end));
    shift.Min = qDateTimeToTm(QDateTime(editingDay, start.addSecs(-3600)));
    shift.Max = qDateTimeToTm(QDateTime(editingDay, end.addSecs(3600)));
    shift.MinOfBreak = qDateTimeToTm(QDateTime(editingDay, QTime(4, 0)));
    ShiftManager::addShift(&shift);
    return shift;
}

EmployeeShift weeklyRow(const Shift &shift, const std::string &employeeId, QDate first, QDate last, int weekday)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = shift.ID;
    row.ShiftName = shift.Name;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    row.Enabled = 1;
    row.EmployeeName = employeeId;
    row.DepartmentName = "Other";
    row.FromDate = qDateTimeToTm(QDateTime(first, QTime(0, 0)));
    row.ToDate = qDateTimeToTm(QDateTime(last, QTime(23, 59, 59)));
    row.DayOfWeek = weekday;
    return row;
}

// The 99th employee, on the day shift Monday to Friday, gets the night
// shift on the same weekdays over the whole period and one early shift
// (05:00-13:00) on its last Monday: the calendar shows the early shift,
// and every weekday has two rows of other shifts overlapping it, the night
// one running into the next morning.
std::size_t employeeBesideOtherShifts()
{
    const std::size_t index = 98;
    const std::string id = company.employeeIds[index];
    Shift night;
    ShiftManager::getShift(company.nightShiftId, &night);
    const Shift early = storedShiftOfHours("Early", QTime(5, 0), QTime(13, 0));
    std::vector<EmployeeShift> rows;
    for (int weekday = 1; weekday <= 5; ++weekday)
        rows.push_back(weeklyRow(night, id, QDate(2022, 1, 1), QDate(2024, 12, 31), weekday));
    rows.push_back(weeklyRow(early, id, QDate(2024, 12, 30), QDate(2024, 12, 30), 1));
    ShiftManager::assignShifts(rows);
    return index;
}

// Two page turns of the early shift beside a day and a night shift on
// every weekday: each blocked day looks at every other row of its day.
void BM_ShiftCalendarTwoPagesBesideOtherShifts(benchmark::State &state)
{
    static const std::size_t index = employeeBesideOtherShifts();
    auto dialog = openCalendar<EmployeeAssignment>(index);
    auto *calendar = dialog->findChild<CalendarWidget *>();
    if (calendar->monthShown() != 12) {
        state.SkipWithError("the calendar did not open on December 2024");
        return;
    }
    for (auto _ : state) {
        calendar->showNextMonth();
        calendar->showPreviousMonth();
    }
}

// Apply Changes on a month whose gray days are stored for the shown shift
// or kind. Each run starts from the same stored month: the rows are put
// back and the calendar opened again (untimed), a day is marked and Apply
// Changes is timed.
template <class Dialog>
void applyOverGrayStoredDays(benchmark::State &state, std::size_t index, void (*storeMonth)(const std::string &),
                             int clickedDay)
{
    const std::string id = company.employeeIds[index];
    for (auto _ : state) {
        state.PauseTiming();
        storeMonth(id);
        auto dialog = openCalendar<Dialog>(index);
        auto *calendar = dialog->template findChild<CalendarWidget *>();
        if (calendar->monthShown() != 12) {
            state.SkipWithError("the calendar did not open on December 2024");
            break;
        }
        clickDay(calendar, clickedDay);
        if (!timedApply(state, dialog.get()))
            break;
        dialog.reset();
        state.ResumeTiming();
    }
}

// A late shift (14:00-22:00) overlaps the day shift of the 97th employee:
// stored on every weekday of December 2024, which the day shift makes gray,
// and on its Saturdays, which are not.
void storeLateShiftMonth(const std::string &id)
{
    static const Shift late = storedShiftOfHours("Late", QTime(14, 0), QTime(22, 0));
    std::vector<EmployeeShift> rows;
    for (int weekday = 1; weekday <= 5; ++weekday)
        rows.push_back(weeklyRow(late, id, QDate(2024, 12, 2), QDate(2024, 12, 31), weekday));
    rows.push_back(weeklyRow(late, id, QDate(2024, 12, 7), QDate(2024, 12, 28), 6));
    std::vector<EmployeeShift> stored;
    ShiftManager::getDatedAssignmentsOfShift(id, qDateTimeToTm(QDateTime(QDate(2024, 11, 1), QTime(0, 0))),
                                             qDateTimeToTm(QDateTime(QDate(2025, 1, 31), QTime(0, 0))), late.ID,
                                             &stored);
    ShiftManager::replaceShiftAssignments(stored, rows);
}

// Vacation on the weekdays of December 2024 (the 30th a row of its own, so
// the calendar opens on it) of the 96th employee, Training on Wednesday
// the 11th and Thursday the 19th: those two are gray, and their Vacation
// rows also hold days that are not.
void storeVacationMonth(const std::string &id)
{
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    auto kindRow = [&](const std::string &name, QDate first, QDate last, int weekday) {
        EmployeeException row;
        for (const Exception &kind : kinds) {
            if (kind.Name == name)
                row.ExceptionID = kind.ID;
        }
        row.ExceptionName = name;
        row.EmployeeID = id;
        row.EmployeeName = id;
        row.DepartmentName = "Other";
        return rowOverDays(row, first, last, weekday);
    };
    std::vector<EmployeeException> rows;
    for (int weekday = 1; weekday <= 5; ++weekday)
        rows.push_back(kindRow("Vacation", QDate(2024, 12, 2), QDate(2024, 12, 27), weekday));
    rows.push_back(kindRow("Vacation", QDate(2024, 12, 30), QDate(2024, 12, 30), 1));
    rows.push_back(kindRow("Training", QDate(2024, 12, 11), QDate(2024, 12, 11), 3));
    rows.push_back(kindRow("Training", QDate(2024, 12, 19), QDate(2024, 12, 19), 4));
    std::vector<EmployeeException> stored;
    ExceptionManager::getExceptionAssignments(id, &stored, qDateTimeToTm(QDateTime(QDate(2024, 12, 1), QTime(0, 0))),
                                              qDateTimeToTm(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))));
    ExceptionManager::replaceExceptionAssignments(stored, rows);
}

// The Sunday 15th marked beside the late shift's gray weekdays.
void BM_ShiftCalendarApplyOverGrayStoredDays(benchmark::State &state)
{
    const std::vector<std::string> &nights = company.nightShiftEmployeeIds;
    if (std::find(nights.begin(), nights.end(), company.employeeIds[96]) != nights.end()) {
        state.SkipWithError("the 97th employee works nights");
        return;
    }
    applyOverGrayStoredDays<EmployeeAssignment>(state, 96, storeLateShiftMonth, 15);
}

// Tuesday the 31st marked beside Vacation's two gray days.
void BM_AbsenceCalendarApplyOverGrayStoredDays(benchmark::State &state)
{
    applyOverGrayStoredDays<ViewEmployeeException>(state, 95, storeVacationMonth, 31);
}

void BM_ShiftCalendarApply(benchmark::State &state)
{
    BM_ApplyChanges<EmployeeAssignment>(state);
}
void BM_AbsenceCalendarApply(benchmark::State &state)
{
    BM_ApplyChanges<ViewEmployeeException>(state);
}
void BM_ShiftCalendarTwoPages(benchmark::State &state)
{
    BM_TurnPage<EmployeeAssignment>(state);
}
void BM_AbsenceCalendarTwoPages(benchmark::State &state)
{
    BM_TurnPage<ViewEmployeeException>(state);
}

} // namespace

BENCHMARK(BM_ShiftCalendarApplyDefaultThenMarks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftCalendarApply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbsenceCalendarApply)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftCalendarTwoPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbsenceCalendarTwoPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftCalendarTwoPagesBesideOtherShifts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShiftCalendarApplyOverGrayStoredDays)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbsenceCalendarApplyOverGrayStoredDays)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[])
{
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid()) {
        std::fprintf(stderr, "No temporary folder\n");
        return 1;
    }
    environment = &temporary;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);

    if (!createDatabaseFromDefault(temporary.filePath("calendar.sqlite"))) {
        std::fprintf(stderr, "Cannot create the database\n");
        return 1;
    }
    SyntheticCompanyOptions options;
    options.employees = 500;
    options.departments = 10;
    options.firstDay = QDate(2022, 1, 1);
    options.lastDay = QDate(2024, 12, 31);
    options.shifts = true;
    options.roundingRules = true;
    options.absences = true;
    company = fillSyntheticCompany(options);

    if (!initializeRepeatedRuns(argc, argv, 5))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
