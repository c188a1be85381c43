// One save of "settings.ini" as Settings, the clock watch and Change Database
// make it: every key formatted over the file's other keys, written beside the
// file and synced to disk before it takes the file's name.
//
//     build/bench/bench_settingssave

#include <cstdio>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "benchsupport.h"
#include "core/settings.h"

namespace {

BenchEnvironment *environment = nullptr;

void settingsSave(benchmark::State &state)
{
    const std::string path = environment->filePath(QStringLiteral("settings.ini")).toStdString();
    saveSettings(path);
    for (auto _ : state) {
        ++messageWelcomeTimeout;
        if (!saveSettings(path).isEmpty())
            state.SkipWithError("the save failed");
    }
}

} // namespace

int main(int argc, char *argv[])
{
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid()) {
        std::fprintf(stderr, "No temporary folder\n");
        return 1;
    }
    environment = &temporary;
    QCoreApplication app(argc, argv);
    if (!initializeRepeatedRuns(argc, argv, 5))
        return 1;
    benchmark::RegisterBenchmark("settings save", settingsSave)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
