#pragma once

#include <cstdio>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>

#include "benchsupport.h"
#include "core/metatypes.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"

// The main of a benchmark that drives the program's windows in stand-alone
// mode: a temporary data folder in Europe/Berlin, which environment points
// at while the benchmarks run, an offscreen application, then every
// registered benchmark.
inline int runStandaloneWindowBenchmarks(int argc, char *argv[], BenchEnvironment *&environment)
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

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeAllSessions();
    environment = nullptr;
    return 0;
}
