// The employees page refilled with 1,000 employees, each with two stored
// iris templates and a photo, offscreen.
//
// BM_RefillPage is the page's refill (what the main window runs each time
// it shows the employees frame); BM_ReadEmployees is the data layer's read
// of the same employees alone, which loads each employee's templates; and
// BM_ReloadStatus is the status map's reload. Each run counts the SQL
// statements it started (queries) and the template loads of records
// (template_loads), per iteration.
//
//     build/bench/bench_employees_page [--benchmark_filter=...]

#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>
#include <sqlite3.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include "benchsupport.h"
#include "core/employee.h"
#include "core/metatypes.h"
#include "core/recordloads.h"
#include "countingloads.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/iemployeedb.h"
#include "storage/connectionpool.h"
#include "syntheticcompany.h"
#include "ui/people/employeelist.h"
#include "ui/people/employeephoto.h"

namespace {

constexpr int employees = 1000;

// Total of statement starts seen on the traced connections since tracing began; it is never reset,
// so each run counts by difference.
long long statementsStarted = 0;

// Trace callback: counts one start per call and ignores its arguments.
int countStatement(unsigned, void *, void *, void *)
{
    ++statementsStarted;
    return 0;
}

// Every pooled session reports each statement it starts.
void traceStatements()
{
    soci::connection_pool &pool = getConnectionPool();
    // Only the pool's connectionPoolSize sessions get the trace, so statements on any other
    // connection go uncounted.
    for (std::size_t i = 0; i < connectionPoolSize; ++i) {
        auto *backend = static_cast<soci::sqlite3_session_backend *>(pool.at(i).get_backend());
        // SQLITE_TRACE_STMT fires each time a statement starts running, so a prepared statement
        // executed again counts again.
        sqlite3_trace_v2(backend->conn_, SQLITE_TRACE_STMT, countStatement, nullptr);
    }
}

// A 220 by 165 picture, a flat background with one ellipse, passed through encodeStoredPhoto so
// the stored bytes are in the stored-photo form.
QByteArray samplePhoto()
{
    QImage image(220, 165, QImage::Format_ARGB32);
    image.fill(QColor(0x9f, 0xc5, 0xe8));
    QPainter painter(&image);
    painter.setBrush(QColor(0xe8, 0xb8, 0x96));
    painter.drawEllipse(QRectF(70, 20, 80, 100));
    painter.end();
    return encodeStoredPhoto(image);
}

void addTemplatesAndPhotos()
{
    soci::session sql(getConnectionPool());
    // One insert-select per eye side gives every employee exactly two templates of 1,024 random
    // bytes, sides 1 and 2.
    sql << "insert into Templates (EmployeeID, Data, EyeSide) select EmployeeID, randomblob(1024), 1 from Employees";
    sql << "insert into Templates (EmployeeID, Data, EyeSide) select EmployeeID, randomblob(1024), 2 from Employees";
    // The same photo goes to every employee, written into the SQL as a hex blob literal; the
    // insert names no columns, so it relies on Avatars holding the employee ID and then the image.
    const std::string png = samplePhoto().toHex().toStdString();
    sql << "insert into Avatars select EmployeeID, x'" + png + "' from Employees";
}

CountingLoads *loads = nullptr;

// Runs body once per iteration and records queries and template loads per
// iteration.
template <class Body>
void countedRun(benchmark::State &state, Body body)
{
    // Snapshots taken before the loop, so the per-iteration counters include only what the timed
    // bodies did.
    const long long statementsBefore = statementsStarted;
    const int loadsBefore = loads->templateLoads;
    for (auto _ : state)
        body();
    // The totals are divided by the iteration count, so a refill issuing 3 statements over 10
    // iterations reports queries = 3 / 10 = 0.3.
    const double iterations = double(state.iterations());
    state.counters["queries"] = double(statementsStarted - statementsBefore) / iterations;
    state.counters["template_loads"] = double(loads->templateLoads - loadsBefore) / iterations;
}

void BM_RefillPage(benchmark::State &state)
{
    // The page keeps a pointer to this map, so it is declared before the page and outlives it.
    std::map<std::string, int> statusMap;
    EmployeeList page(nullptr, nullptr, nullptr, nullptr, &statusMap);
    page.resize(1000, 600);
    // The status is loaded once before the timed loop, so the timing covers only the refill.
    page.reloadEmployeeStatus();
    countedRun(state, [&] {
        page.updateEmployeeList();
        benchmark::DoNotOptimize(page.employeeModel());
    });
    // Checked after the runs: the model must hold exactly the 1,000 employees filled in, or the
    // run reports an error.
    if (page.employeeModel()->rowCount() != employees)
        state.SkipWithError("the page does not show every employee");
}

void BM_ReadEmployees(benchmark::State &state)
{
    countedRun(state, [] {
        std::vector<Employee> all;
        employeeDB->getEmployees(-1, &all);
        benchmark::DoNotOptimize(all.data());
    });
}

void BM_ReloadStatus(benchmark::State &state)
{
    std::map<std::string, int> statusMap;
    // A page used only to reload the status; it is never filled with employees.
    EmployeeList page(nullptr, nullptr, nullptr, nullptr, &statusMap);
    countedRun(state, [&] { page.reloadEmployeeStatus(); });
}

} // namespace

BENCHMARK(BM_RefillPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEmployees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadStatus)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid()) {
        std::fprintf(stderr, "No temporary folder\n");
        return 1;
    }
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
    options.lastDay = QDate(2024, 1, 31);
    fillSyntheticCompany(options);
    addTemplatesAndPhotos();

    // Counting and tracing are installed only after the company, templates and photos are written,
    // so setup work does not count.
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    CountingLoads counting;
    loads = &counting;
    setRecordLoads(&counting);
    traceStatements();

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d employees with 2 templates and a photo each, medians of 3\n", employees);
    // The "_median" names exist because the runs are repeated 3 times; cell turns an absent result
    // into a printable placeholder.
    std::printf("  refill the page    %10s ms\n", cell(reporter.milliseconds("BM_RefillPage_median"), "%.1f").c_str());
    std::printf("  read the employees %10s ms\n",
                cell(reporter.milliseconds("BM_ReadEmployees_median"), "%.1f").c_str());
    std::printf("  reload the status  %10s ms\n",
                cell(reporter.milliseconds("BM_ReloadStatus_median"), "%.1f").c_str());
    benchmark::Shutdown();
    // The service's own record loads are restored before the local counter is destroyed at the end
    // of main.
    setRecordLoads(&ServiceRecordLoads::instance());
    closeAllSessions();
    return 0;
}
