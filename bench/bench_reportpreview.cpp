// The employee status report in its preview, on a company of 500 employees:
// opening the preview (fetch, model, page count), each re-sort, painting
// every page, printing every page to PDF and the CSV export, each beside
// what they cannot do without, the status fetch of the report service
// (getEmployeeStatusReport). Offscreen; nothing is shown or launched.
//
//     build/bench/bench_reportpreview [--benchmark_filter=...]
//
// The summary after the runs gives each as a ratio to the fetch (medians of
// three interleaved repetitions).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QPrinter>
#include <QUrl>

#include "app/filedialogs.h"
#include "core/employeestatus.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportdesktop.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/tdpreviewdialog.h"
#include "benchsupport.h"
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

void BM_ExportCsv(benchmark::State &state)
{
    auto dialog = openStatusReport();
    const QString file = environment->filePath("status.csv");
    setSaveFileDialog([file](QWidget *, const QString &, const QString &, const QString &) { return file; });
    for (auto _ : state)
        dialog->generateReport(QStringLiteral("Export CSV"), QStringLiteral(".csv"));
    setSaveFileDialog({});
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
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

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
    options.firstDay = QDate(2024, 5, 1);
    options.lastDay = QDate(2024, 5, 31);
    const SyntheticCompany made = fillSyntheticCompany(options);
    std::fprintf(stderr, "%d employees, %lld events\n", employees, made.eventCount);

    setMode(APP_MODE_STANDALONE);
    setOpenUrlFunction([](const QUrl &) { return true; });

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
