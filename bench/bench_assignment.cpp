// The assignment dialogs on a company of 500 employees: All, a one-year
// period, every weekday. Shift rows once on an empty table and once over
// stored rows of the same shift that every new row merges with; absence-kind
// rows once on an empty table. Beside a night shift stored on every weekday
// of the year (22:00-06:00, ending before the new day shift starts): the
// day shift by Apply Changes, and the employees' default weekly day shifts
// by Apply Default Shifts, keeping the stored rows.
//
//     build/bench/bench_assignment [--benchmark_filter=...]
//
// Each run opens the dialog (offscreen), presses Apply Changes (or Apply
// Default Shifts) and waits for the background job. Reported per run: the
// GUI-thread checks (the press, until the job starts), the job's store and
// its rows per second, and the longest gap of a 10 ms heartbeat timer in
// each of the two phases. Goal: the heartbeat gap while the job stores
// stays under 100 ms.
//
// BM_ToggleEmployeeBox: one box of the 500-row employee table changed, as
// Space does (the box alone), as a click on the box does (the box, then the
// click), as a click on the label does, and as Space on the label does (the
// key event through the table's own key handling); each gathers the choice
// and repaints the rows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <soci/soci.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

#include "benchshifts.h"
#include "benchsupport.h"
#include "standalonebenchmain.h"
#include "core/exception.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "guiheartbeat.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"
#include "ui/common/messagebox.h"
#include "ui/schedule/exceptionassignment.h"
#include "ui/schedule/shiftassignment.h"

namespace {

constexpr int employees = 500;
const QDate periodFirst(2025, 1, 1);
const QDate periodLast(2025, 12, 31);

BenchEnvironment *environment = nullptr;

enum Scenario {
    ShiftsOnEmptyTable,
    ShiftsOverStoredRows,
    AbsencesOnEmptyTable,
    ShiftsBesideNightRows,
    DefaultShiftsBesideNightRows
};
const char *const scenarioLabels[] = {"shifts, empty table", "shifts, merging stored rows",
                                      "absence kind, empty table", "shifts beside stored night rows",
                                      "default shifts beside stored night rows"};

struct Company
{
    SyntheticCompany made;
    int dayShiftId = 0;
    int absenceKindId = 0;
};

// A fresh database per run, so every run stores the same rows.
Company makeCompany(Scenario scenario, int run)
{
    Company company;
    company.made = freshScheduleCompany(
        environment->filePath(QString("assignment-%1-%2.sqlite").arg(int(scenario)).arg(run)), employees);
    const Shift day = storedShift("Day", QTime(8, 0), QTime(16, 0), QTime(6, 0), QTime(18, 0));
    company.dayShiftId = day.ID;

    // For every employee and weekday: a stored row of the shift over
    // first..last, dated (enabled) or as the default weekly row.
    auto storeWeeklyRows = [&](const Shift &shift, QDate first, QDate last, bool enabled) {
        std::vector<EmployeeShift> rows;
        for (const std::string &employeeId : company.made.employeeIds) {
            for (int weekday = 1; weekday <= 7; ++weekday) {
                EmployeeShift row = datedShiftRow(shift, employeeId, first, last, weekday);
                row.Enabled = enabled ? 1 : 0;
                row.IsDefault = enabled ? 0 : 1;
                rows.push_back(row);
            }
        }
        ShiftManager::assignShifts(rows);
    };
    if (scenario == ShiftsOverStoredRows)
        storeWeeklyRows(day, QDate(2024, 10, 1), QDate(2025, 3, 31), true);
    if (scenario == ShiftsBesideNightRows || scenario == DefaultShiftsBesideNightRows) {
        const Shift night = storedShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0));
        storeWeeklyRows(night, periodFirst, periodLast, true);
    }
    if (scenario == DefaultShiftsBesideNightRows)
        storeWeeklyRows(day, periodFirst, periodLast, false);
    if (scenario == AbsencesOnEmptyTable) {
        Exception kind;
        kind.Name = "Training";
        ExceptionManager::addException(kind);
        std::vector<Exception> kinds;
        ExceptionManager::getExceptions(&kinds);
        for (const Exception &stored : kinds) {
            if (stored.Name == kind.Name)
                company.absenceKindId = stored.ID;
        }
    }
    return company;
}

template <class Dialog>
void setUpChoice(Dialog &dialog, QStandardItemModel *model)
{
    dialog.template findChild<QDateTimeEdit *>("detEnd")->setDate(periodLast);
    dialog.template findChild<QDateTimeEdit *>("detStart")->setDate(periodFirst);
    auto *table = dialog.template findChild<QTableView *>(dialog.template findChild<QTableView *>("tblShift")
                                                              ? "tblShift"
                                                              : "tblException");
    table->selectionModel()->select(model->index(0, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // "All days of week" is checked; pressing a day box and back makes
    // Apply Changes available, as a user would.
    dialog.template findChild<QCheckBox *>("chkMon")->setChecked(true);
    dialog.template findChild<QCheckBox *>("chkAll")->setChecked(true);
}

void BM_Assignment(benchmark::State &state)
{
    const auto scenario = Scenario(state.range(0));
    int run = 0;
    double guiMs = 0, storeMs = 0, guiGapMs = 0, storeGapMs = 0, rowsStored = 0;
    // Apply Default Shifts keeps the stored rows of the period.
    setMessageBoxChoiceFunction([](const MessageBoxRequest &) { return QMessageBox::Yes; });
    for (auto _ : state) {
        state.PauseTiming();
        const Company company = makeCompany(scenario, run++);
        QStandardItemModel model(1, scenario == AbsencesOnEmptyTable ? 5 : 8);
        model.setItem(0, 0,
                      new QStandardItem(QString::number(scenario == AbsencesOnEmptyTable ? company.absenceKindId
                                                                                        : company.dayShiftId)));
        model.setItem(0, 1, new QStandardItem(scenario == AbsencesOnEmptyTable ? "Training" : "Day"));
        std::unique_ptr<AssignmentDialog> dialog;
        if (scenario == AbsencesOnEmptyTable) {
            auto *made = new ExceptionAssignment(nullptr, nullptr, &model);
            setUpChoice(*made, &model);
            dialog.reset(made);
        } else {
            auto *made = new ShiftAssignment(nullptr, nullptr, &model);
            setUpChoice(*made, &model);
            dialog.reset(made);
        }
        auto *apply = dialog->findChild<QPushButton *>(scenario == DefaultShiftsBesideNightRows
                                                           ? "btApplyDefault"
                                                           : "btApplyChanges");
        GuiHeartbeat heartbeat(10);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        heartbeat.restart();
        apply->click();
        const qint64 jobStarted = clock.nsecsElapsed();
        const double guiPhaseGapMs = heartbeat.longestGapMs();
        heartbeat.restart();
        if (!dialog->isJobRunning()) {
            state.SkipWithError("Apply Changes started no job");
            break;
        }
        while (dialog->isJobRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const qint64 end = clock.nsecsElapsed();
        const double storePhaseGapMs = heartbeat.longestGapMs();

        state.PauseTiming();
        const QLabel *message = dialog->findChild<QLabel *>("lblError");
        if (!message->text().contains("successfully")) {
            state.SkipWithError(message->text().toStdString().c_str());
            break;
        }
        guiMs += double(jobStarted) / 1e6;
        storeMs += double(end - jobStarted) / 1e6;
        guiGapMs = std::max(guiGapMs, guiPhaseGapMs);
        storeGapMs = std::max(storeGapMs, storePhaseGapMs);
        soci::session sql(getConnectionPool());
        int rows = 0;
        if (scenario == AbsencesOnEmptyTable)
            sql << "select count(*) from EmployeeException", soci::into(rows);
        else
            sql << "select count(*) from EmployeeShift where Enabled = 1 and ShiftID = :ShiftID",
                soci::use(company.dayShiftId), soci::into(rows);
        rowsStored = rows;
        dialog.reset();
        state.ResumeTiming();
    }
    setMessageBoxChoiceFunction({});
    const double runs = std::max(1, run);
    state.counters["gui_checks_ms"] = guiMs / runs;
    state.counters["store_ms"] = storeMs / runs;
    state.counters["rows_stored"] = rowsStored;
    state.counters["rows_per_s"] = storeMs > 0 ? rowsStored / (storeMs / runs / 1000.0) : 0;
    state.counters["gap_gui_ms"] = guiGapMs;
    state.counters["gap_store_ms"] = storeGapMs;
    state.SetLabel(scenarioLabels[scenario]);
}

enum Toggle { BySpace, ByBoxClick, ByLabelClick, BySpaceOnLabel };
const char *const toggleLabels[] = {"Space on the box", "click on the box", "click on the label",
                                    "Space on the label"};

void BM_ToggleEmployeeBox(benchmark::State &state)
{
    const auto toggle = Toggle(state.range(0));
    // Google Benchmark may call this more than once per argument.
    static int calls = 0;
    const Company company = makeCompany(ShiftsOnEmptyTable, 100 + calls++);
    QStandardItemModel list(1, 8);
    ShiftAssignment dialog(nullptr, nullptr, &list);
    dialog.findChild<QRadioButton *>("radSelect")->setChecked(true);
    auto *table = dialog.findChild<QTableView *>("tblEmp");
    auto *model = static_cast<QStandardItemModel *>(table->model());
    int row = 0;
    for (auto _ : state) {
        const QModelIndex box = model->index(row, 0);
        if (toggle == ByLabelClick) {
            emit table->clicked(model->index(row, 1));
        } else if (toggle == BySpaceOnLabel) {
            table->setCurrentIndex(model->index(row, 1));
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(table, &space);
        } else {
            const bool ticked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            if (toggle == ByBoxClick)
                emit table->clicked(box);
        }
        row = (row + 37) % model->rowCount();
    }
    int ticked = 0;
    for (int r = 0; r < model->rowCount(); ++r)
        ticked += model->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? 1 : 0;
    if (int(dialog.selectedEmployees().size()) != ticked)
        state.SkipWithError("the chosen employees do not follow the boxes");
    state.SetLabel(toggleLabels[toggle]);
}

} // namespace

BENCHMARK(BM_Assignment)
    ->Arg(ShiftsOnEmptyTable)
    ->Arg(ShiftsOverStoredRows)
    ->Arg(AbsencesOnEmptyTable)
    ->Arg(ShiftsBesideNightRows)
    ->Arg(DefaultShiftsBesideNightRows)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ToggleEmployeeBox)
    ->Arg(BySpace)
    ->Arg(ByBoxClick)
    ->Arg(ByLabelClick)
    ->Arg(BySpaceOnLabel)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

int main(int argc, char *argv[])
{
    return runStandaloneWindowBenchmarks(argc, argv, environment);
}
