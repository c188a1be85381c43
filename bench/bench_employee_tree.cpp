// The station window's employee tree over 1,000 employees in 10
// departments, offscreen, stand-alone.
//
// "tree refresh" is the window's general refresh, which rebuilds the tree
// model and the password name list. The counter heap_MiB is the C heap in
// use (malloc'd and mmap'd) once the window shows the tree, less the heap in
// use before the window was built: the memory the window holds for the
// company, its tree icons among it.
//
//     build/bench/bench_employee_tree [--benchmark_filter=...]

#include <cstdio>
#include <cstdlib>
#include <string>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include "benchstation.h"
#include "benchsupport.h"
#include "mainwindow/timetracking.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "syntheticcompany.h"

namespace {

constexpr int kEmployees = 1000;

BenchEnvironment *environment = nullptr;
timetracking *window = nullptr;
double windowHeapMiB = -1.0;

double heapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void prepareStation()
{
    const QString file = createStationDatabase(*environment, QStringLiteral("tree.sqlite"));
    SyntheticCompanyOptions options;
    options.employees = kEmployees;
    options.departments = 10;
    options.lastDay = QDate::currentDate().addDays(-1);
    options.firstDay = options.lastDay.addDays(-6);
    fillSyntheticCompany(options);
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    useStationDatabase(file);
}

void treeRefresh(benchmark::State &state)
{
    for (auto _ : state) {
        window->slotRefreshGUI();
        // The retired model goes once the event loop runs again: counted here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["heap_MiB"] = windowHeapMiB;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid())
        return 1;
    environment = &temporary;
    qputenv("KESTRAVION_CAMERA_DIR", temporary.filePath("camera").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!initializeRepeatedRuns(argc, argv, 3))
        return 1;
    prepareStation();

    const double before = heapInUseMiB();
    timetracking station(false);
    station.resize(1100, 760);
    station.show();
    QCoreApplication::processEvents();
    windowHeapMiB = heapInUseMiB() - before;
    window = &station;

    benchmark::RegisterBenchmark("tree refresh", treeRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);
    SummaryReporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    benchmark::Shutdown();

    double refresh = results.milliseconds("tree refresh/iterations:5_median");
    if (refresh < 0)
        refresh = results.milliseconds("tree refresh/iterations:5");
    std::printf("\nEmployee tree of %d employees\n", kEmployees);
    std::printf("heap held by the window once shown: %s MiB\n", cell(windowHeapMiB, "%.1f").c_str());
    std::printf("tree refresh (median):              %s ms\n", cell(refresh, "%.1f").c_str());
    window = nullptr;
    return 0;
}
