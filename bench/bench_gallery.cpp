// The camera's gallery rebuilt from 1,000 stored employees with two iris
// templates each, through the camera simulator: the whole rebuild (one
// enrol command per template, after clearing the camera's gallery), shown
// in total and per enrollee, against one bare enrol command measured in the
// same run. During one more rebuild a 5 ms QTimer heartbeat on the GUI
// thread reports its longest gap (goal: no stall over 100 ms).
//
//     build/bench/bench_gallery [--benchmark_filter=...]
//
// The database, the data folder and the camera folder are made per run in a
// temporary folder.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "benchsupport.h"
#include "camera/capture/gallerysync.h"
#include "camera/gallery.h"
#include "camera/kesautil.h"
#include "camera/kit/kesasdk.h"
#include "camerasimulator.h"
#include "guiheartbeat.h"
#include "services/datainterfaces.h"
#include "simtemplate.h"
#include "simulatoririses.h"
#include "syntheticcompany.h"

namespace {

constexpr int kEnrollees = 1000;
constexpr double kStallGoalMs = 100.0;

BenchEnvironment *environment = nullptr;

void prepareCompany()
{
    const QString file = environment->filePath("gallery.sqlite");
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    SyntheticCompanyOptions options;
    options.employees = kEnrollees;
    options.departments = 10;
    options.lastDay = options.firstDay; // events do not matter here
    const SyntheticCompany company = fillSyntheticCompany(options);
    giveSimulatorIrises(company.employeeIds);
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void rebuild(benchmark::State &state)
{
    for (auto _ : state) {
        try {
            reloadGallery();
        } catch (const std::exception &failure) {
            state.SkipWithError(failure.what());
            break;
        }
    }
    state.counters["enrollees"] = kEnrollees;
}

void bareEnrol(benchmark::State &state)
{
    const std::vector<uint8_t> bytes = simtemplate::encode({"bare", simtemplate::Right});
    KesaData tpl{int32_t(bytes.size()), const_cast<uint8_t *>(bytes.data())};
    for (auto _ : state) {
        const int result = Kesa_EnrollTemplate(getCameraHandle(), "enrolleebare", &tpl);
        if (result != KESA_OK) {
            state.SkipWithError(("enrol refused with " + std::to_string(result)).c_str());
            break;
        }
    }
    Kesa_RemoveEnrollee(getCameraHandle(), "enrolleebare");
}

// The longest time the GUI thread's timers waited during one rebuild.
double longestGapDuringRebuild()
{
    GuiHeartbeat heartbeat(5);
    reloadGallery();
    return heartbeat.longestGapMs();
}

double milliseconds(const SummaryReporter &results, const std::string &name)
{
    double value = results.milliseconds(name + "/real_time_median");
    if (value < 0)
        value = results.milliseconds(name + "/real_time");
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid())
        return 1;
    environment = &temporary;
    qputenv("KESTRAVION_CAMERA_DIR", temporary.filePath("camera").toLocal8Bit());
    QCoreApplication application(argc, argv);
    if (!initializeRepeatedRuns(argc, argv, 5))
        return 1;

    CameraSimulator simulator;
    if (!simulator.start()) {
        std::fprintf(stderr, "Cannot start the camera simulator: %s\n", qPrintable(simulator.errorText()));
        return 1;
    }
    prepareCompany();
    cameraOpenedCallback = nullptr;
    if (openCamera() != KESA_OK) {
        std::fprintf(stderr, "Cannot open the simulated camera\n");
        return 1;
    }

    benchmark::RegisterBenchmark("gallery rebuild", rebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("bare enrol", bareEnrol)->Unit(benchmark::kMicrosecond)->UseRealTime();
    SummaryReporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    benchmark::Shutdown();

    const double gap = longestGapDuringRebuild();
    const double total = milliseconds(results, "gallery rebuild");
    const double enrol = milliseconds(results, "bare enrol");
    const double perEnrollee = total < 0 ? -1.0 : total / kEnrollees;
    std::printf("\nGallery rebuild of %d enrollees (2 templates each), real time\n", kEnrollees);
    std::printf("%-28s %12s\n", "whole rebuild (ms)", cell(total, "%.1f").c_str());
    std::printf("%-28s %12s\n", "per enrollee (us)", cell(perEnrollee * 1000.0, "%.1f").c_str());
    std::printf("%-28s %12s\n", "bare enrol command (us)", cell(enrol * 1000.0, "%.1f").c_str());
    std::printf("%-28s %12s\n", "per enrollee / bare enrol",
                cell(perEnrollee > 0 && enrol > 0 ? perEnrollee / enrol : -1.0, "%.2f").c_str());
    std::printf("%-28s %12s\n", "longest GUI gap (ms)", cell(gap, "%.1f").c_str());
    std::printf("\nGoal: no GUI stall over %.0f ms during a rebuild: %s\n", kStallGoalMs,
                gap <= kStallGoalMs ? "met" : "MISSED");
    closeCamera();
    return 0;
}
