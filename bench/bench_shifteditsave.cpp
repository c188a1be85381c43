// The shift editor's OK on an assigned shift, with its check of the shift's
// rows against the other shifts of the same employees, on a company of 500
// employees with a year of rows:
//
//     build/bench/bench_shifteditsave [--benchmark_filter=...]
//
// Every employee has Day (13:00-17:00) Monday to Friday over 2025, stored by
// month as the calendars store it (60 rows each, 30,000 in all), and Morning
// (07:00-11:00) on one day a month (12 one-day rows each, 6,000 in all):
//   NoSharedDay       Morning on the month's first Saturday; Day moved to
//                     10:00-17:00: the hours overlap, no day is shared.
//   ClashOnTwelveDays Morning on the month's first Monday; Day moved to
//                     10:00-17:00: Yes takes those 6,000 days out of Day.
//   NightIntoNextDay  Morning on the month's first Saturday; Day moved to
//                     22:00-08:00: its Friday night runs into Morning.
// Each run opens the editor (offscreen) on a fresh database, sets the hours
// and presses OK, answering Yes to the questions; timed is the press until
// the dialog closes.
//
// Measured on the shared 8-core machine under load, medians of three runs
// of 3 iterations taken by turns, the build that took out whole rows
// ("old") against the one that takes out only the colliding days:
//                        old       new
//   NoSharedDay          365 ms    222 ms
//   ClashOnTwelveDays    539 ms    438 ms   (old: 6,000 whole rows lost,
//                                            24,000 Day rows left; new: 30,000)
//   NightIntoNextDay     423 ms    450 ms   (old: no question, nothing taken)
// The check now reads the other shifts' rows once and matches them by
// employee, instead of every row of the shift against every other row.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <soci/soci.h>

#include <QDateTime>
#include <QPushButton>

#include "benchshifts.h"
#include "benchsupport.h"
#include "standalonebenchmain.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "services/shiftmanager.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/messagebox.h"
#include "ui/schedule/modifyshift.h"

namespace {

constexpr int employees = 500;
constexpr int year = 2025;

BenchEnvironment *environment = nullptr;

enum Scenario { NoSharedDay, ClashOnTwelveDays, NightIntoNextDay };
const char *const scenarioLabels[] = {"hours overlap, no shared day", "one clash a month",
                                      "night into the next day"};

struct Company
{
    Shift day;
    int morningShiftId = 0;
};

QDate firstWeekdayOfMonth(int month, int weekday)
{
    const QDate first(year, month, 1);
    return first.addDays((weekday - first.dayOfWeek() + 7) % 7);
}

Company makeCompany(Scenario scenario, int run)
{
    const SyntheticCompany made = freshScheduleCompany(
        environment->filePath(QString("shiftedit-%1-%2.sqlite").arg(int(scenario)).arg(run)), employees);
    Company company;
    company.day = storedShift("Day", QTime(13, 0), QTime(17, 0), QTime(12, 0), QTime(18, 0));
    const Shift morning = storedShift("Morning", QTime(7, 0), QTime(11, 0), QTime(6, 0), QTime(12, 0));
    company.morningShiftId = morning.ID;
    const int morningWeekday = scenario == ClashOnTwelveDays ? 1 : 6;
    std::vector<EmployeeShift> rows;
    for (const std::string &employeeId : made.employeeIds) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            const QDate last(year, month, first.daysInMonth());
            for (int weekday = 1; weekday <= 5; ++weekday)
                rows.push_back(datedShiftRow(company.day, employeeId, first, last, weekday));
            const QDate clash = firstWeekdayOfMonth(month, morningWeekday);
            rows.push_back(datedShiftRow(morning, employeeId, clash, clash, morningWeekday));
        }
    }
    ShiftManager::assignShifts(rows);
    return company;
}

int countOf(const std::string &query, int shiftId)
{
    soci::session sql(getConnectionPool());
    int count = 0;
    sql << query, soci::use(shiftId, "ShiftID"), soci::into(count);
    return count;
}

void setTime(ModifyShift &dialog, const char *field, QTime time)
{
    dialog.findChild<CustomQTimeEdit *>(field)->setTime(time);
}

void BM_ShiftEditSave(benchmark::State &state)
{
    const auto scenario = Scenario(state.range(0));
    int run = 0;
    double rowsAfter = 0;
    setMessageBoxAnswerFunction([](const MessageBoxRequest &) { return true; });
    for (auto _ : state) {
        state.PauseTiming();
        const Company company = makeCompany(scenario, run++);
        ModifyShift dialog(nullptr, "Edit Shift", false, company.day);
        dialog.show();
        if (scenario == NightIntoNextDay) {
            setTime(dialog, "cusTetStart", QTime(22, 0));
            setTime(dialog, "cusTetEnd", QTime(8, 0));
            setTime(dialog, "cusTetMin", QTime(21, 0));
            setTime(dialog, "cusTetMax", QTime(9, 0));
        } else {
            setTime(dialog, "cusTetStart", QTime(10, 0));
            setTime(dialog, "cusTetMin", QTime(9, 0));
        }
        auto *ok = dialog.findChild<QPushButton *>("btOk");
        QCoreApplication::processEvents();
        state.ResumeTiming();

        ok->click();

        state.PauseTiming();
        if (dialog.result() != QDialog::Accepted) {
            state.SkipWithError("the editor did not save");
            break;
        }
        rowsAfter = countOf("select count(*) from EmployeeShift where Enabled = 1 and ShiftID = :ShiftID",
                            company.day.ID);
        state.ResumeTiming();
    }
    setMessageBoxAnswerFunction({});
    state.counters["day_rows_after"] = rowsAfter;
    state.SetLabel(scenarioLabels[scenario]);
}

} // namespace

BENCHMARK(BM_ShiftEditSave)
    ->Arg(NoSharedDay)
    ->Arg(ClashOnTwelveDays)
    ->Arg(NightIntoNextDay)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char *argv[])
{
    return runStandaloneWindowBenchmarks(argc, argv, environment);
}
