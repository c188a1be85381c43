// The report preview on a company of 500 employees with schedules and a
// year of events.
//
// The employee status report: opening the preview (fetch, model, page
// count), each re-sort, painting every page, printing every page to PDF (on
// a printer set up beforehand, and through Print into a file) and the CSV
// export, each beside what they cannot do without, the status fetch
// of the report service (getEmployeeStatusReport). The exports give the
// size of the file (csv_kb), which is held in memory before it is written.
//
// The per-employee reports (BM_Kind*/kind/months): the attendance report
// (kind 1) of 1 and of 12 months, the working-hour (2), schedule (3),
// default-shift (4) and shift working-hour (8) reports of 12 months, the
// absence (5), late-comer (6) and early-out (7) reports of 3 months (the
// reports page's limit for them): the report computation alone (the by-department
// operation for all), opening the preview, building the block models and
// painting every page, printing every page to PDF and the CSV export, each
// beside the computation of the same kind and months. A 10 ms
// timer on the GUI thread reports the longest gap between its ticks
// (gap_ms), and the process's resident memory after page 1 and after every
// page is recorded (rss_page1_mb, rss_all_mb).
//
// The Shifts reads of a whole shift working-hour run (open, every page,
// export) with 10 and 100 employees chosen one by one and with all by
// department (BM_ShiftWorkingShiftsReads, counter shifts_reads).
//
// Offscreen; nothing is shown or launched.
//
//     build/bench/bench_reportpreview [--benchmark_filter=...]
//
// The summary after the runs gives each as a ratio (medians of three
// interleaved repetitions).

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <soci/connection-pool.h>
#include <soci/soci.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QMutexLocker>
#include <QPrinter>
#include <QUrl>

#include "ui/common/filedialogs.h"
#include "core/employeestatus.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "services/absencereport.h"
#include "services/attendancereport.h"
#include "services/defaultshiftreport.h"
#include "services/incorrecteventreport.h"
#include "services/shiftworkinghourreport.h"
#include "services/schedulereport.h"
#include "services/workinghourreport.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "storage/sqlitebackend.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportdesktop.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"
#include "benchsupport.h"
#include "guiheartbeat.h"
#include "syntheticcompany.h"

namespace {

constexpr int employees = 500;

BenchEnvironment *environment = nullptr;

struct tm today()
{
    return qDateTimeToTm(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

std::unique_ptr<TDPreviewDialog> openStatusReport()
{
    return std::make_unique<TDPreviewDialog>(-1, std::vector<Employee>{}, today(), today(),
                                             REPORT_EMPLOYEE_STATUS, nullptr);
}

void BM_StatusFetch(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<EmployeeStatus> rows;
        reportHelper->getEmployeeStatusReport(-1, &rows);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_OpenPreview(benchmark::State &state)
{
    for (auto _ : state) {
        auto dialog = openStatusReport();
        benchmark::DoNotOptimize(dialog->pageCount);
    }
}

void BM_Resort(benchmark::State &state)
{
    auto dialog = openStatusReport();
    const int choice = int(state.range(0));
    for (auto _ : state) {
        dialog->processSlotSort(choice);
        benchmark::DoNotOptimize(dialog->model);
    }
}

void BM_PaintAllPages(benchmark::State &state)
{
    auto dialog = openStatusReport();
    dialog->computeColumnWidths(dialog->model, 100);
    for (auto _ : state) {
        for (int page = 1; page <= dialog->pageCount; ++page)
            dialog->paintPage(page);
    }
    state.counters["pages"] = dialog->pageCount;
}

void BM_PrintToPdf(benchmark::State &state)
{
    auto dialog = openStatusReport();
    dialog->computeColumnWidths(dialog->model, 100);
    const QString file = environment->filePath("status.pdf");
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        benchmark::DoNotOptimize(dialog->printOn(printer));
    }
}

// The preview's Print with the print dialog answered with a PDF file: every
// page printed, then the file written (whole, over the one before).
void printReportToFile(TDPreviewDialog &dialog, const QString &file)
{
    setPrintDialogFunction([file](QPrinter *printer, QWidget *) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return true;
    });
    dialog.printReport();
    setPrintDialogFunction({});
}

void BM_PrintReportToFile(benchmark::State &state)
{
    auto dialog = openStatusReport();
    dialog->computeColumnWidths(dialog->model, 100);
    const QString file = environment->filePath("status-printed.pdf");
    for (auto _ : state)
        printReportToFile(*dialog, file);
    state.counters["pdf_kb"] = double(QFile(file).size()) / 1024.0;
}

void BM_ExportCsv(benchmark::State &state)
{
    auto dialog = openStatusReport();
    const QString file = environment->filePath("status.csv");
    setSaveFileDialog([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    for (auto _ : state)
        dialog->generateReport(QStringLiteral("Export CSV"), QStringLiteral(".csv"));
    setSaveFileDialog({});
    state.counters["csv_kb"] = double(QFile(file).size()) / 1024.0;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

// The period of the per-employee report benchmarks: the first months
// months of 2024.
struct tm periodStart()
{
    return qDateTimeToTm(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
}

struct tm periodEnd(int months)
{
    return qDateTimeToTm(QDateTime(QDate(2024, 1, 1).addMonths(months).addDays(-1), QTime(23, 59, 59)));
}

// The report computation of a kind for every employee, as the preview asks
// the report service for it; the rows (or lines) it gives.
std::size_t computeReport(int kind, const struct tm &from, const struct tm &to)
{
    std::size_t rows = 0;
    switch (kind) {
    case REPORT_EMPLOYEE_ATTENDANCE: {
        std::vector<AttendanceReport> reports;
        reportHelper->getAttendanceReportByDepartment(-1, &reports, &from, &to);
        for (const AttendanceReport &report : reports)
            rows += report.Rows.size();
        break;
    }
    case REPORT_EMPLOYEE_WORKING_HOUR: {
        std::vector<WorkingHourReport> reports;
        reportHelper->getWorkingHourReportByDepartment(-1, &reports, &from, &to);
        for (const WorkingHourReport &report : reports)
            rows += report.Rows.size();
        break;
    }
    case REPORT_EMPLOYEE_SCHEDULE: {
        std::vector<ScheduleReport> reports;
        reportHelper->getScheduleReportByDepartment(-1, &reports, &from, &to);
        for (const ScheduleReport &report : reports)
            rows += report.Rows.size();
        break;
    }
    case REPORT_DEFAULT_SHIFT: {
        std::vector<DefaultShiftReport> reports;
        reportHelper->getDefaultShiftReportByDepartment(-1, &reports);
        for (const DefaultShiftReport &report : reports)
            rows += report.Shifts.size();
        break;
    }
    case REPORT_ABSENCE: {
        std::vector<AbsenceReport> reports;
        reportHelper->getAbsenceReportByDepartment(-1, &reports, &from, &to);
        for (const AbsenceReport &report : reports)
            rows += report.Rows.size();
        break;
    }
    case REPORT_LATE_COMER:
    case REPORT_EARLY_OUT: {
        const int flag = kind == REPORT_EARLY_OUT ? 1 : 0;
        std::vector<IncorrectEventReport> reports;
        reportHelper->getIncorrectEventReportByDepartment(-1, &reports, &from, &to, &flag);
        for (const IncorrectEventReport &report : reports)
            rows += report.Events.size();
        break;
    }
    case REPORT_SHIFT_WORKING_HOUR: {
        std::vector<ShiftWorkingHourReport> reports;
        reportHelper->getShiftWorkingHourReportByDepartment(-1, &reports, &from, &to);
        for (const ShiftWorkingHourReport &report : reports)
            rows += report.HoursByShift.size();
        break;
    }
    default:
        break;
    }
    return rows;
}

std::unique_ptr<TDPreviewDialog> openReport(int kind, int months)
{
    auto dialog = std::make_unique<TDPreviewDialog>(-1, std::vector<Employee>{}, periodStart(), periodEnd(months),
                                                    kind, nullptr);
    dialog->computeColumnWidths(dialog->model, 100);
    return dialog;
}

// Arguments of the per-employee benchmarks: the kind, then the months.
void BM_KindCompute(benchmark::State &state)
{
    const struct tm from = periodStart();
    const struct tm to = periodEnd(int(state.range(1)));
    std::size_t rows = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows = computeReport(int(state.range(0)), from, to));
    state.counters["rows"] = double(rows);
}

void BM_KindOpen(benchmark::State &state)
{
    double gap = 0;
    for (auto _ : state) {
        GuiHeartbeat heartbeat(10);
        auto dialog = openReport(int(state.range(0)), int(state.range(1)));
        benchmark::DoNotOptimize(dialog->pageCount);
        gap = std::max(gap, heartbeat.longestGapMs());
    }
    state.counters["gap_ms"] = gap;
}

void BM_KindPaintAllPages(benchmark::State &state)
{
    auto dialog = openReport(int(state.range(0)), int(state.range(1)));
    double gap = 0;
    double firstPage = 0;
    double allPages = 0;
    for (auto _ : state) {
        GuiHeartbeat heartbeat(10);
        dialog->paintPage(1);
        state.PauseTiming();
        firstPage = residentMegabytes();
        state.ResumeTiming();
        for (int page = 2; page <= dialog->pageCount; ++page)
            dialog->paintPage(page);
        gap = std::max(gap, heartbeat.longestGapMs());
        state.PauseTiming();
        allPages = residentMegabytes();
        state.ResumeTiming();
    }
    state.counters["pages"] = dialog->pageCount;
    state.counters["gap_ms"] = gap;
    state.counters["rss_page1_mb"] = firstPage;
    state.counters["rss_all_mb"] = allPages;
}

void BM_KindPrintToPdf(benchmark::State &state)
{
    auto dialog = openReport(int(state.range(0)), int(state.range(1)));
    const QString file = environment->filePath("report.pdf");
    double gap = 0;
    for (auto _ : state) {
        GuiHeartbeat heartbeat(10);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        benchmark::DoNotOptimize(dialog->printOn(printer));
        gap = std::max(gap, heartbeat.longestGapMs());
    }
    state.counters["gap_ms"] = gap;
}

void BM_KindPrintReportToFile(benchmark::State &state)
{
    auto dialog = openReport(int(state.range(0)), int(state.range(1)));
    const QString file = environment->filePath("report-printed.pdf");
    double gap = 0;
    for (auto _ : state) {
        GuiHeartbeat heartbeat(10);
        printReportToFile(*dialog, file);
        gap = std::max(gap, heartbeat.longestGapMs());
    }
    state.counters["gap_ms"] = gap;
    state.counters["pages"] = dialog->pageCount;
    state.counters["pdf_kb"] = double(QFile(file).size()) / 1024.0;
}

void BM_KindExportCsv(benchmark::State &state)
{
    auto dialog = openReport(int(state.range(0)), int(state.range(1)));
    const QString file = environment->filePath("report.csv");
    setSaveFileDialog([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    double gap = 0;
    for (auto _ : state) {
        GuiHeartbeat heartbeat(10);
        dialog->generateReport(QStringLiteral("Export CSV"), QStringLiteral(".csv"));
        gap = std::max(gap, heartbeat.longestGapMs());
    }
    state.counters["gap_ms"] = gap;
    state.counters["csv_kb"] = double(QFile(file).size()) / 1024.0;
    setSaveFileDialog({});
}

// The kinds and months the per-employee benchmarks run.
const std::vector<std::pair<int, int>> kindRuns{
    {REPORT_EMPLOYEE_ATTENDANCE, 1},
    {REPORT_EMPLOYEE_ATTENDANCE, 12},
    {REPORT_EMPLOYEE_WORKING_HOUR, 12},
    {REPORT_EMPLOYEE_SCHEDULE, 12},
    {REPORT_DEFAULT_SHIFT, 12},
    {REPORT_ABSENCE, 3},
    {REPORT_LATE_COMER, 3},
    {REPORT_EARLY_OUT, 3},
    {REPORT_SHIFT_WORKING_HOUR, 12},
};

void kindArguments(benchmark::internal::Benchmark *benchmark)
{
    for (const auto &[kind, months] : kindRuns)
        benchmark->Args({kind, months});
}

// Counts the statements that read the Shifts table on every pooled session,
// while it lives.
class ShiftsReadCounter
{
public:
    ShiftsReadCounter() { trace(&ShiftsReadCounter::onStatement); }
    ~ShiftsReadCounter() { trace(nullptr); }
    int reads() const { return m_reads.load(); }

private:
    using Callback = int (*)(unsigned, void *, void *, void *);
    void trace(Callback callback)
    {
        soci::connection_pool &pool = getConnectionPool();
        for (std::size_t i = 0; i < connectionPoolSize; ++i) {
            auto *backend = dynamic_cast<soci::sqlite3_session_backend *>(pool.at(i).get_backend());
            if (backend && backend->conn_)
                sqlite_api::sqlite3_trace_v2(backend->conn_, callback ? SQLITE_TRACE_STMT : 0, callback, this);
        }
    }
    static int onStatement(unsigned, void *context, void *, void *text)
    {
        const QByteArray sql = QByteArray(static_cast<const char *>(text)).toLower();
        if (sql.contains("from shifts") || sql.contains("join shifts"))
            ++static_cast<ShiftsReadCounter *>(context)->m_reads;
        return 0;
    }
    std::atomic<int> m_reads{0};
};

// The shift working-hour report of 12 months for the first `employees`
// employees chosen one by one, and for all by department (0): the Shifts
// reads of opening, painting every page and exporting (shifts_reads).
void BM_ShiftWorkingShiftsReads(benchmark::State &state)
{
    const int chosen = int(state.range(0));
    std::vector<Employee> list;
    if (chosen > 0) {
        std::vector<Employee> all;
        employeeDB->getEmployees(-1, &all);
        for (int i = 0; i < chosen && i < int(all.size()); ++i)
            list.push_back(all[std::size_t(i)]);
    }
    const QString file = environment->filePath("shifts.csv");
    setSaveFileDialog([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    int reads = 0;
    for (auto _ : state) {
        ShiftsReadCounter counter;
        TDPreviewDialog dialog(-1, list, periodStart(), periodEnd(12), REPORT_SHIFT_WORKING_HOUR, nullptr);
        dialog.computeColumnWidths(dialog.model, 100);
        for (int page = 1; page <= dialog.pageCount; ++page)
            dialog.paintPage(page);
        dialog.generateReport(QStringLiteral("Export CSV"), QStringLiteral(".csv"));
        reads = counter.reads();
    }
    setSaveFileDialog({});
    state.counters["shifts_reads"] = reads;
}

// Goals of the per-employee reports: every page painted within twice the
// computation, the schedule report printed at 300 pages a second or more,
// and the memory after all pages no more than after page 1 (a few MB of
// allocator slack aside).
constexpr double paintGoal = 2.0;
constexpr double printPagesPerSecondGoal = 300.0;
constexpr double memoryGrowthGoalMb = 5.0;

// The median of the repetitions, or the time of the one run.
double medianMs(const SummaryReporter &reporter, const std::string &name)
{
    const double median = reporter.milliseconds(name + "_median");
    return median >= 0 ? median : reporter.milliseconds(name);
}

double medianCpuMs(const SummaryReporter &reporter, const std::string &name)
{
    const double median = reporter.cpuMilliseconds(name + "_median");
    return median >= 0 ? median : reporter.cpuMilliseconds(name);
}

void printKindSummary(const SummaryReporter &reporter)
{
    std::vector<std::string> missed;
    for (const auto &[kind, months] : kindRuns) {
        const std::string suffix = "/" + std::to_string(kind) + "/" + std::to_string(months);
        const double compute = medianMs(reporter, "BM_KindCompute" + suffix);
        if (compute < 0)
            continue;
        const double computeCpu = medianCpuMs(reporter, "BM_KindCompute" + suffix);
        std::printf("\nReport kind %d of %d employees, %d month(s), medians; ratio to the computation (%s ms, "
                    "%s ms CPU)\n",
                    kind, employees, months, cell(compute, "%.2f").c_str(), cell(computeCpu, "%.2f").c_str());
        const std::vector<std::pair<std::string, std::string>> rows{
            {"open the preview", "BM_KindOpen"},
            {"models + paint all pages", "BM_KindPaintAllPages"},
            {"print all pages to PDF", "BM_KindPrintToPdf"},
            {"export CSV", "BM_KindExportCsv"},
        };
        for (const auto &[label, name] : rows) {
            const double ms = medianMs(reporter, name + suffix);
            const double cpu = medianCpuMs(reporter, name + suffix);
            const double ratio = (ms < 0 || compute <= 0) ? -1 : ms / compute;
            const double cpuRatio = (cpu < 0 || computeCpu <= 0) ? -1 : cpu / computeCpu;
            std::printf("  %-26s %10s ms  %8s x  (CPU %8s x)\n", label.c_str(), cell(ms, "%.2f").c_str(),
                        cell(ratio, "%.2f").c_str(), cell(cpuRatio, "%.2f").c_str());
            if (name == "BM_KindPaintAllPages" && ratio > paintGoal)
                missed.push_back("kind " + std::to_string(kind) + ", " + std::to_string(months)
                                 + " month(s): painting every page takes " + cell(ratio, "%.2f")
                                 + " times the computation (in CPU time " + cell(cpuRatio, "%.2f") + ")");
        }
        // The medians of the counters, or those of the one run.
        const auto paintCounter = [&](const std::string &key) {
            const double median = reporter.counter("BM_KindPaintAllPages" + suffix + "_median", key);
            return median >= 0 ? median : reporter.counter("BM_KindPaintAllPages" + suffix, key);
        };
        const double pages = paintCounter("pages");
        const double firstPage = paintCounter("rss_page1_mb");
        const double allPages = paintCounter("rss_all_mb");
        const double printMs = medianMs(reporter, "BM_KindPrintToPdf" + suffix);
        const double pagesPerSecond = pages > 0 && printMs > 0 ? pages / printMs * 1000.0 : -1;
        std::printf("  %s pages, printed at %s pages/s; memory after page 1 %s MB, after all pages %s MB\n",
                    cell(pages, "%.0f").c_str(), cell(pagesPerSecond, "%.0f").c_str(),
                    cell(firstPage, "%.1f").c_str(), cell(allPages, "%.1f").c_str());
        if (kind == REPORT_EMPLOYEE_SCHEDULE && pagesPerSecond >= 0 && pagesPerSecond < printPagesPerSecondGoal)
            missed.push_back("the schedule report prints at " + cell(pagesPerSecond, "%.0f") + " pages/s");
        if (firstPage >= 0 && allPages - firstPage > memoryGrowthGoalMb)
            missed.push_back("kind " + std::to_string(kind) + ": memory grows by " + cell(allPages - firstPage, "%.1f")
                             + " MB from page 1 to the last page");
    }
    std::printf("  (gap_ms: see the counters above)\n");
    std::printf("\nGoals: paint of all pages <= %.0f x the computation, the schedule report printed at >= %.0f "
                "pages/s, memory after all pages <= after page 1 + %.0f MB.\n",
                paintGoal, printPagesPerSecondGoal, memoryGrowthGoalMb);
    if (missed.empty())
        std::printf("Every goal measured is met.\n");
    for (const std::string &miss : missed)
        std::printf("MISSED: %s\n", miss.c_str());
}

const char *const fetchName = "BM_StatusFetch_median";

void printSummary(const SummaryReporter &reporter)
{
    const double fetch = reporter.milliseconds(fetchName);
    std::printf("\nStatus report of %d employees, medians; ratio to the status fetch (%s ms)\n", employees,
                cell(fetch, "%.2f").c_str());
    const std::vector<std::pair<std::string, std::string>> rows{
        {"open the preview", "BM_OpenPreview_median"},
        {"re-sort by ID", "BM_Resort/0_median"},
        {"re-sort by Full Name", "BM_Resort/1_median"},
        {"re-sort by Status", "BM_Resort/2_median"},
        {"re-sort by Time", "BM_Resort/3_median"},
        {"paint all pages", "BM_PaintAllPages_median"},
        {"print all pages to PDF", "BM_PrintToPdf_median"},
        {"Print into a PDF file", "BM_PrintReportToFile_median"},
        {"export CSV", "BM_ExportCsv_median"},
    };
    for (const auto &[label, name] : rows) {
        const double ms = reporter.milliseconds(name);
        const double ratio = (ms < 0 || fetch <= 0) ? -1 : ms / fetch;
        std::printf("  %-24s %10s ms  %8s x\n", label.c_str(), cell(ms, "%.2f").c_str(),
                    cell(ratio, "%.1f").c_str());
    }
}

} // namespace

BENCHMARK(BM_StatusFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPreview)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resort)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintAllPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintReportToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindCompute)->Apply(kindArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindOpen)->Apply(kindArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindPaintAllPages)->Apply(kindArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindPrintToPdf)->Apply(kindArguments)->Unit(benchmark::kMillisecond);
// Print into a file of the two largest documents.
BENCHMARK(BM_KindPrintReportToFile)
    ->Args({REPORT_EMPLOYEE_ATTENDANCE, 12})
    ->Args({REPORT_EMPLOYEE_SCHEDULE, 12})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindExportCsv)->Apply(kindArguments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftWorkingShiftsReads)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    if (!initializeRepeatedRuns(argc, argv, 3))
        return 1;

    if (!createDatabaseFromDefault(temporary.filePath("company.sqlite"))) {
        std::fprintf(stderr, "Cannot create the database\n");
        return 1;
    }
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 10;
    options.firstDay = QDate(2024, 1, 1);
    options.lastDay = QDate(2024, 12, 31);
    options.shifts = true;
    options.roundingRules = true;
    options.absences = true;
    const SyntheticCompany made = fillSyntheticCompany(options);
    std::fprintf(stderr, "%d employees, %lld events\n", employees, made.eventCount);

    setMode(APP_MODE_STANDALONE);
    {
        // The attendance report with its shift and break columns.
        QMutexLocker lock(&settingsMutex());
        usingShift = true;
    }
    setOpenUrlFunction([](const QUrl &) { return true; });

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    printKindSummary(reporter);
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
