// The reports over a whole company, through the report service of
// stand-alone mode, each beside a baseline: one statement that reads the
// rows the report cannot do without (the events of the period in order; for
// the status report each employee's latest event, for the default shift
// report the default weekly rows). Also the worked-hours totals of one
// employee with three years of history.
//
//     build/bench/bench_reports [--benchmark_filter=...]
//
// Goals, checked in the summary printed after the runs (medians of three
// interleaved repetitions): every report within 3 times its baseline, at 1
// and at 12 months; 12 months at most 12 times 1 month (the 12-month company
// has about 11.4 times the events); the three totals together within 10 ms.
// A missed goal is printed with what was measured beside it: the ratio in
// CPU time and how much the baseline itself grew.
//
// The databases are made once per run in a temporary folder; the process
// gets its own data folder, settings folder and time zone.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>

#include <soci/soci.h>

#include "core/attendanceevent.h"
#include "core/employeeshift.h"
#include "core/employeestatus.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "services/absencereport.h"
#include "services/attendancereport.h"
#include "services/datainterfaces.h"
#include "services/defaultshiftreport.h"
#include "services/incorrecteventreport.h"
#include "services/schedulereport.h"
#include "services/shiftworkinghourreport.h"
#include "services/workinghourreport.h"
#include "storage/connectionpool.h"
#include "storage/typeconversions.h"
#include "benchsupport.h"
#include "syntheticcompany.h"

namespace {

// Each generated company has this many employees spread over `departments` departments, and the
// summary header prints the same number.
constexpr int employees = 500;
constexpr int departments = 10;
// The department argument that every report call here passes; results are labelled as the whole
// company.
constexpr int wholeCompany = -1;

// Points at the BenchEnvironment that main owns and sets before registering anything; makeCompany
// builds its file paths through it, so it must not be null by then.
BenchEnvironment *environment = nullptr;

// One generated company in a database file of its own.
struct Company
{
    // Serves as both the printed label and the file name, with spaces turned into '-'. For
    // example, "12 months" becomes "12-months.sqlite".
    std::string label;
    QDate firstDay;
    QDate lastDay;
    // The path company() compares with the current database path before it switches the pool.
    std::string file;
    // Event, absence and employee-id lists from the fill; totalsEmployee picks its employee from
    // these ids.
    SyntheticCompany made;
};

// Creates a database file from the default and fills it with the generated company. A file that
// cannot be created ends the whole process, because no benchmark can run without it.
Company makeCompany(const std::string &label, const QDate &firstDay, const QDate &lastDay)
{
    // The file path and the fill result start empty and are set below.
    Company company{label, firstDay, lastDay, {}, {}};
    const QString file = environment->filePath(QString::fromStdString(label).replace(' ', '-') + ".sqlite");
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    company.file = file.toStdString();
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = departments;
    options.firstDay = firstDay;
    options.lastDay = lastDay;
    options.shifts = true;
    options.roundingRules = true;
    options.absences = true;
    // Times only the fill, which stderr reports in seconds beside the counts.
    QElapsedTimer timer;
    timer.start();
    company.made = fillSyntheticCompany(options);
    std::fprintf(stderr, "%s: %d employees, %lld events, %lld absence rows from %s to %s (made in %.1f s)\n",
                 label.c_str(), employees, company.made.eventCount, company.made.absenceRowCount,
                 qPrintable(firstDay.toString(Qt::ISODate)), qPrintable(lastDay.toString(Qt::ISODate)),
                 double(timer.elapsed()) / 1000.0);
    return company;
}

// The values double as array indices: companyLabels and the summary's two-element arrays use
// OneMonth as 0 and TwelveMonths as 1. ThreeYears has no label, so reportName and baselineName
// take only the first two.
enum CompanySize { OneMonth, TwelveMonths, ThreeYears };

// Made on first use; the pool is pointed at the company asked for.
const Company &company(CompanySize size)
{
    // Each company is made once per process and then reused. Every benchmark calls company()
    // before its timing loop, so the slow first fill is never timed.
    static std::map<CompanySize, Company> made;
    auto it = made.find(size);
    if (it == made.end()) {
        // Read only for the three-year company, whose period ends today.
        const QDate today = QDate::currentDate();
        switch (size) {
        case OneMonth:
            it = made.emplace(size, makeCompany("1 month", QDate(2024, 5, 1), QDate(2024, 5, 31))).first;
            break;
        case TwelveMonths:
            it = made.emplace(size, makeCompany("12 months", QDate(2023, 6, 1), QDate(2024, 5, 31))).first;
            break;
        case ThreeYears:
            // The totals count today, this week and this month.
            it = made.emplace(size, makeCompany("3 years", today.addYears(-3).addDays(1), today)).first;
            break;
        }
    }
    // Switches only on a change of company. Benchmarks on the same company leave the pool as it
    // is, and each one has its own company selected when timing starts.
    if (getDatabasePath() != it->second.file)
        setDatabasePath(it->second.file);
    return it->second;
}

// Local wall time for a calendar day and clock time, as the report service takes it.
tm localTime(const QDate &day, const QTime &time)
{
    return qDateTimeToTm(QDateTime(day, time));
}

// --- Baselines -------------------------------------------------------------

// Employee by employee along the (EmployeeID, EventTime) index: no sort of
// the whole period, so the cost stays proportional to the events read.
const char *const periodEvents =
    "select ev.* from Employees emp cross join Events ev on ev.EmployeeID = emp.EmployeeID "
    "where emp.IsActive = 1 AND ev.EventTime >= :from AND ev.EventTime <= :to "
    "order by emp.EmployeeID, ev.EventTime";

// For each active employee, the subquery picks the ID of the latest event not after now. The inner
// join then drops employees who have no such event.
const char *const latestEvents =
    "select ev.* from Employees emp join Events ev on ev.ID = (select ID from Events "
    "where EmployeeID = emp.EmployeeID AND EventTime <= datetime('now') order by EventTime desc limit 1) "
    "where emp.IsActive = 1";

// Disabled default rows per employee, ordered by employee and weekday; the default shift report is
// compared with this statement.
const char *const defaultWeeklyRows = "select * from EmployeeShift where Enabled = 0 AND IsDefault = 1 "
                                      "order by EmployeeID, DayOfWeek";

// Consumes the rowset once and counts its rows. DoNotOptimize on each row keeps the row conversion
// in the measured work.
template <class Row>
std::size_t readAll(soci::rowset<Row> rows)
{
    std::size_t count = 0;
    for (const Row &row : rows) {
        benchmark::DoNotOptimize(&row);
        ++count;
    }
    return count;
}

// Binds the period as UTC through toUtcTm, while runReport passes local times to the report
// service for the same days.
void baselinePeriodEvents(benchmark::State &state, CompanySize size)
{
    const Company &c = company(size);
    const tm from = toUtcTm(localTime(c.firstDay, QTime(0, 0)));
    const tm to = toUtcTm(localTime(c.lastDay, QTime(23, 59, 59)));
    std::size_t rows = 0;
    for (auto _ : state) {
        // A pooled session is taken and given back in every iteration, so its cost is part of each
        // measured time.
        soci::session sql(getConnectionPool());
        rows = readAll<AttendanceEvent>(
            (sql.prepare << periodEvents, soci::use(from, "from"), soci::use(to, "to")));
    }
    // The count from the last iteration; every iteration reads the same rows.
    state.counters["rows"] = double(rows);
}

void baselineLatestEvents(benchmark::State &state, CompanySize size)
{
    // Called only to point the pool at this company; its data is not needed here.
    company(size);
    std::size_t rows = 0;
    for (auto _ : state) {
        soci::session sql(getConnectionPool());
        rows = readAll<AttendanceEvent>(sql.prepare << latestEvents);
    }
    state.counters["rows"] = double(rows);
}

void baselineDefaultRows(benchmark::State &state, CompanySize size)
{
    company(size);
    std::size_t rows = 0;
    for (auto _ : state) {
        soci::session sql(getConnectionPool());
        rows = readAll<EmployeeShift>(sql.prepare << defaultWeeklyRows);
    }
    state.counters["rows"] = double(rows);
}

// --- Reports ---------------------------------------------------------------

// What a report gave: employee entries and their rows (days, pairs, events
// or shifts with hours, by kind).
struct ReportSize
{
    // The number of report entries, that is, out.size().
    std::size_t entries = 0;
    // The sum of rowsOf over every entry.
    std::size_t rows = 0;
};

// A status entry is one row, so its rows equal its entries.
std::size_t rowsOf(const EmployeeStatus &)
{
    return 1;
}
std::size_t rowsOf(const AttendanceReport &report)
{
    return report.Rows.size();
}
std::size_t rowsOf(const WorkingHourReport &report)
{
    return report.Rows.size();
}
std::size_t rowsOf(const ScheduleReport &report)
{
    return report.Rows.size();
}
std::size_t rowsOf(const AbsenceReport &report)
{
    return report.Rows.size();
}
std::size_t rowsOf(const DefaultShiftReport &report)
{
    return report.Shifts.size();
}
std::size_t rowsOf(const IncorrectEventReport &report)
{
    return report.Events.size();
}
// Counts only the shifts with positive hours, not the map's size. For example, {A: 5, B: 0} gives
// 1.
std::size_t rowsOf(const ShiftWorkingHourReport &report)
{
    std::size_t worked = 0;
    for (const auto &[shift, hours] : report.HoursByShift)
        worked += hours > 0 ? 1 : 0;
    return worked;
}

template <class Report>
ReportSize sizeOf(const std::vector<Report> &out)
{
    ReportSize size{out.size(), 0};
    for (const Report &report : out)
        size.rows += rowsOf(report);
    return size;
}

// Runs one report over the whole company.
using ReportRun = std::function<ReportSize(IReportHelper &, const tm *from, const tm *to)>;

// Adapts any report method taking (department, output vector, from, to). Report must be the
// element type that the method fills.
template <class Report, class Method>
ReportRun periodReport(Method method)
{
    return [method](IReportHelper &helper, const tm *from, const tm *to) {
        std::vector<Report> out;
        (helper.*method)(wholeCompany, &out, from, to);
        return sizeOf(out);
    };
}

// The lambda keeps its own copy of kind, and the report gets a pointer to that copy for the length
// of the call. reportKinds passes 0 for late comers and 1 for early outs.
ReportRun incorrectEventReport(int kind)
{
    return [kind](IReportHelper &helper, const tm *from, const tm *to) {
        std::vector<IncorrectEventReport> out;
        helper.getIncorrectEventReportByDepartment(wholeCompany, &out, from, to, &kind);
        return sizeOf(out);
    };
}

// Also indexes the names array in baselineName, so the order of the two must stay the same.
enum Baseline { PeriodEvents, LatestEvents, DefaultRows };

struct ReportKind
{
    std::string name;
    ReportRun run;
    Baseline baseline;
};

// Built once. Registration and the summary both walk it in this order, and each name must be
// unique because it becomes part of a benchmark name.
const std::vector<ReportKind> &reportKinds()
{
    static const std::vector<ReportKind> kinds{
        {"status",
         [](IReportHelper &helper, const tm *, const tm *) {
             std::vector<EmployeeStatus> out;
             helper.getEmployeeStatusReport(wholeCompany, &out);
             return sizeOf(out);
         },
         LatestEvents},
        {"attendance", periodReport<AttendanceReport>(&IReportHelper::getAttendanceReportByDepartment),
         PeriodEvents},
        {"working hours", periodReport<WorkingHourReport>(&IReportHelper::getWorkingHourReportByDepartment),
         PeriodEvents},
        {"shift working hours",
         periodReport<ShiftWorkingHourReport>(&IReportHelper::getShiftWorkingHourReportByDepartment),
         PeriodEvents},
        {"schedule", periodReport<ScheduleReport>(&IReportHelper::getScheduleReportByDepartment), PeriodEvents},
        {"default shift",
         [](IReportHelper &helper, const tm *, const tm *) {
             std::vector<DefaultShiftReport> out;
             helper.getDefaultShiftReportByDepartment(wholeCompany, &out);
             return sizeOf(out);
         },
         DefaultRows},
        {"absence", periodReport<AbsenceReport>(&IReportHelper::getAbsenceReportByDepartment), PeriodEvents},
        {"late comers", incorrectEventReport(0), PeriodEvents},
        {"early outs", incorrectEventReport(1), PeriodEvents},
    };
    return kinds;
}

const char *const noReportService = "no report service in stand-alone mode (the local report generator is "
                                    "not registered): skipped";

// A failing report is shown with its code and the run goes on.
template <class Call>
bool runReported(benchmark::State &state, Call call)
{
    // Catches only RetExcept; any other exception leaves the benchmark. After SkipWithError, the
    // false return tells the caller to leave its timing loop.
    try {
        call();
        return true;
    } catch (const RetExcept &error) {
        state.SkipWithError(("failed with code " + std::to_string(error.getCode()) + ": " + error.what()).c_str());
    }
    return false;
}

void runReport(benchmark::State &state, const ReportKind &kind, CompanySize size)
{
    // Null when stand-alone mode registers no report service; the benchmark is then marked skipped
    // instead of failing.
    IReportHelper *helper = reportHelper.get();
    if (!helper) {
        state.SkipWithError(noReportService);
        return;
    }
    const Company &c = company(size);
    const tm from = localTime(c.firstDay, QTime(0, 0));
    const tm to = localTime(c.lastDay, QTime(23, 59, 59));
    ReportSize given;
    for (auto _ : state) {
        // Stops at the first failure instead of timing further failing calls.
        if (!runReported(state, [&] { given = kind.run(*helper, &from, &to); }))
            break;
    }
    // These come from the last successful iteration and stay zero when the first call fails.
    state.counters["employees"] = double(given.entries);
    state.counters["rows"] = double(given.rows);
}

// --- Worked-hours totals ---------------------------------------------------

const char *const periodNames[] = {"today", "this week", "this month"};

// A day worker of the company with three years of history.
const std::string &totalsEmployee()
{
    // Computed on first use: the first employee who is not in the night-shift list, or the first
    // employee if all of them are. This needs at least one employee id.
    static const std::string id = [] {
        const SyntheticCompany &made = company(ThreeYears).made;
        for (const std::string &employeeId : made.employeeIds) {
            bool night = false;
            for (const std::string &nightWorker : made.nightShiftEmployeeIds)
                night = night || nightWorker == employeeId;
            if (!night)
                return employeeId;
        }
        return made.employeeIds.front();
    }();
    return id;
}

// period 0 to 2 for one total, 3 for all three in turn.
void workingHoursTotal(benchmark::State &state, int period)
{
    IReportHelper *helper = reportHelper.get();
    if (!helper) {
        state.SkipWithError(noReportService);
        return;
    }
    company(ThreeYears);
    const std::string &employeeId = totalsEmployee();
    float hours = 0;
    for (auto _ : state) {
        const bool done = runReported(state, [&] {
            // Period 3 runs p from 0 to 2 in turn; any other period runs only itself. hours keeps
            // the last result, so period 3 reports the "this month" total.
            for (int p = period == 3 ? 0 : period; p <= (period == 3 ? 2 : period); ++p)
                hours = helper->getWorkingHoursTotal(employeeId, p);
        });
        if (!done)
            break;
    }
    state.counters["hours"] = double(hours) / 100.0;
}

// --- Summary ---------------------------------------------------------------

const char *const companyLabels[] = {"1 month", "12 months"};

// For example, "late comers" over TwelveMonths gives "report/late comers/12 months". The summary
// looks up exactly this string, with or without "_median".
std::string reportName(const std::string &kind, CompanySize size)
{
    return "report/" + kind + "/" + companyLabels[size];
}

std::string baselineName(Baseline baseline, CompanySize size)
{
    static const char *const names[] = {"period events", "latest events", "default weekly rows"};
    // For example, PeriodEvents over OneMonth gives "baseline/period events/1 month".
    return std::string("baseline/") + names[baseline] + "/" + companyLabels[size];
}

std::string totalName(int period)
{
    // Period 3 gives "total/all three/3 years"; periods 0 to 2 use periodNames.
    return std::string("total/") + (period == 3 ? "all three" : periodNames[period]) + "/3 years";
}

// The median of the repetitions when there are several.
double milliseconds(const SummaryReporter &results, const std::string &name)
{
    // With repetitions the reporter holds a "_median" aggregate. Without it the lookup gives a
    // negative value, and the single run's time is used instead.
    const double median = results.milliseconds(name + "_median");
    return median >= 0 ? median : results.milliseconds(name);
}

double cpuMilliseconds(const SummaryReporter &results, const std::string &name)
{
    const double median = results.cpuMilliseconds(name + "_median");
    return median >= 0 ? median : results.cpuMilliseconds(name);
}

// Gives -1 when either time is missing or the whole is zero. For example, 6.0 over 2.0 gives 3.0.
double ratioOf(double part, double whole)
{
    return part >= 0 && whole > 0 ? part / whole : -1.0;
}

void printSummary(const SummaryReporter &results)
{
    constexpr double reportGoal = 3.0;
    constexpr double growthGoal = 12.0;
    constexpr double totalsGoalMs = 10.0;
    std::vector<std::string> missed;

    std::printf("\nReports of the whole company (%d employees), real time in ms (median of the repetitions); "
                "ratio = report / baseline, cpu = the same in CPU time\n",
                employees);
    std::printf("%-20s %10s %10s %7s %5s %10s %10s %7s %5s %8s\n", "report", "1 month", "baseline", "ratio", "cpu",
                "12 months", "baseline", "ratio", "cpu", "12m/1m");
    for (const ReportKind &kind : reportKinds()) {
        // Indexed by CompanySize, holding OneMonth at 0 and TwelveMonths at 1.
        double report[2], baseline[2], ratio[2], cpuRatio[2];
        for (const CompanySize size : {OneMonth, TwelveMonths}) {
            report[size] = milliseconds(results, reportName(kind.name, size));
            baseline[size] = milliseconds(results, baselineName(kind.baseline, size));
            ratio[size] = ratioOf(report[size], baseline[size]);
            cpuRatio[size] = ratioOf(cpuMilliseconds(results, reportName(kind.name, size)),
                                     cpuMilliseconds(results, baselineName(kind.baseline, size)));
            // A missing measurement has ratio -1, which never counts as a missed goal.
            if (ratio[size] > reportGoal)
                missed.push_back(kind.name + " over " + companyLabels[size] + ": " + cell(ratio[size], "%.1f")
                                 + " times its baseline (in CPU time " + cell(cpuRatio[size], "%.1f") + ")");
        }
        // For example, 4 ms for one month and 52 ms for twelve give 13, which is over the goal of
        // 12. A missing or zero one-month time gives -1.
        const double growth = report[0] > 0 && report[1] >= 0 ? report[1] / report[0] : -1.0;
        if (growth > growthGoal) {
            // Printed beside a missed growth, so that a slower report can be told apart from a
            // baseline that grew as much.
            const double baselineGrowth = ratioOf(baseline[1], baseline[0]);
            const double cpuGrowth = ratioOf(cpuMilliseconds(results, reportName(kind.name, TwelveMonths)),
                                             cpuMilliseconds(results, reportName(kind.name, OneMonth)));
            missed.push_back(kind.name + ": 12 months take " + cell(growth, "%.1f") + " times 1 month (in CPU time "
                             + cell(cpuGrowth, "%.1f") + "; the baseline grew " + cell(baselineGrowth, "%.1f")
                             + " times)");
        }
        std::printf("%-20s %10s %10s %7s %5s %10s %10s %7s %5s %8s\n", kind.name.c_str(),
                    cell(report[0], "%.2f").c_str(), cell(baseline[0], "%.2f").c_str(),
                    cell(ratio[0], "%.1f").c_str(), cell(cpuRatio[0], "%.1f").c_str(),
                    cell(report[1], "%.2f").c_str(), cell(baseline[1], "%.2f").c_str(),
                    cell(ratio[1], "%.1f").c_str(), cell(cpuRatio[1], "%.1f").c_str(), cell(growth, "%.1f").c_str());
    }

    std::printf("\nWorked-hours totals of one employee with 3 years of history, real time in ms\n");
    for (int period = 0; period <= 3; ++period)
        std::printf("%-20s %10s\n", period == 3 ? "all three" : periodNames[period],
                    cell(milliseconds(results, totalName(period)), "%.3f").c_str());
    // The combined benchmark runs the three totals in one iteration, so its median is checked
    // against the goal directly.
    const double together = milliseconds(results, totalName(3));
    if (together > totalsGoalMs)
        missed.push_back("the three totals take " + cell(together, "%.2f") + " ms together");

    std::printf("\nGoals: report <= %.0f x baseline, 12 months <= %.0f x 1 month, three totals <= %.0f ms.\n",
                reportGoal, growthGoal, totalsGoalMs);
    // Without a report service, every report and total is missing, so the output says "not
    // measured" rather than claiming the goals are met.
    if (!reportHelper.get())
        std::printf("Not measured: %s.\n", noReportService);
    else if (missed.empty())
        std::printf("Every goal measured is met.\n");
    for (const std::string &miss : missed)
        std::printf("MISSED: %s\n", miss.c_str());
}

void registerBenchmarks()
{
    // Registered at run time because the names are built from strings. The summary rebuilds the
    // same names through the same functions, so both must stay in step.
    for (const CompanySize size : {OneMonth, TwelveMonths}) {
        benchmark::RegisterBenchmark(baselineName(PeriodEvents, size).c_str(), baselinePeriodEvents, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(baselineName(LatestEvents, size).c_str(), baselineLatestEvents, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(baselineName(DefaultRows, size).c_str(), baselineDefaultRows, size)
            ->Unit(benchmark::kMillisecond);
        for (const ReportKind &kind : reportKinds())
            benchmark::RegisterBenchmark(reportName(kind.name, size).c_str(), runReport, kind, size)
                ->Unit(benchmark::kMillisecond);
    }
    // The totals use only the three-year company, which is made on first use.
    for (int period = 0; period <= 3; ++period)
        benchmark::RegisterBenchmark(totalName(period).c_str(), workingHoursTotal, period)
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char *argv[])
{
    // Never the real data or settings folder; a zone with summer time, which
    // the 12-month period crosses twice.
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid()) {
        std::fprintf(stderr, "No temporary folder\n");
        return 1;
    }
    environment = &temporary;
    // Created after the temporary environment is set up, and before any benchmark creates a
    // company.
    QCoreApplication app(argc, argv);

    // Single runs on a shared machine vary by up to a factor of two: three
    // repetitions by default.
    if (!initializeRepeatedRuns(argc, argv, 3))
        return 1;

    // The company works by shifts, with daily and weekly overtime.
    usingShift = true;
    overtimeType = 3;
    // reportHelper is checked only after the mode is set. Benchmarks are registered either way and
    // skip themselves when it stays null.
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    if (!reportHelper.get())
        std::fprintf(stderr, "Note: %s.\n", noReportService);

    // Must come before RunSpecifiedBenchmarks, which runs only benchmarks that are already
    // registered.
    registerBenchmarks();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Reads only the results the reporter collected, so a filter that leaves out a benchmark shows
    // it as missing.
    printSummary(reporter);
    benchmark::Shutdown();
    // Closes the pooled sessions after the runs and the summary are finished.
    closeAllSessions();
    return 0;
}
