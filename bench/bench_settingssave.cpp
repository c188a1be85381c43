// One save of "settings.ini" as Settings, the clock watch and Change Database
// make it: every key formatted over the file's other keys, written beside the
// file and synced to disk before it takes the file's name. Also the save of
// a file edited by hand with lines QSettings cannot read, one in a data
// folder that holds a person's copies of the file beside it, and one in a
// folder of ten thousand other files.
//
//     build/bench/bench_settingssave
//
// The clean-up before each save also takes a stopped write's SQLite log and
// journal, and reads the folder's names unsorted instead of through a
// name filter. Medians of 5, the two builds by turns, two rounds:
//                                     before          now
//   settings save, full folder        11.4, 12.0 ms   4.76, 4.89 ms
//   settings save, copies beside      2.38, 1.90 ms   2.05, 2.34 ms
//   settings save                     2.00, 2.66 ms   2.00, 2.20 ms

#include <cstdio>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Each save finds the file as edited by hand again.
void handEditedSave(benchmark::State &state)
{
    const QString path = environment->filePath(QStringLiteral("edited/settings.ini"));
    QDir().mkpath(QFileInfo(path).path());
    saveSettings(path.toStdString());
    QFile clean(path);
    clean.open(QIODevice::ReadOnly);
    const QByteArray edited = "Language de\n" + clean.readAll() + "\n[Printing]\nMargins\n";
    for (auto _ : state) {
        state.PauseTiming();
        const bool placed = writeFile(path, edited);
        state.ResumeTiming();
        ++messageWelcomeTimeout;
        if (!placed || !saveSettings(path.toStdString()).isEmpty())
            state.SkipWithError("the save failed");
    }
}

// Twenty copies a person made beside the file, which every save looks at.
void saveBesideCopies(benchmark::State &state)
{
    const QString path = environment->filePath(QStringLiteral("copies/settings.ini"));
    QDir().mkpath(QFileInfo(path).path());
    saveSettings(path.toStdString());
    for (int i = 0; i < 20; ++i)
        writeFile(path + QStringLiteral(".copy%1").arg(i, 2, 10, QLatin1Char('0')), "UsingShift=true\n");
    for (auto _ : state) {
        ++messageWelcomeTimeout;
        if (!saveSettings(path.toStdString()).isEmpty())
            state.SkipWithError("the save failed");
    }
}

// A folder of ten thousand other files, as a person's documents folder
// holds them beside an export: each save reads the folder's names for the
// marked files a stopped write left.
void saveBesideAFullFolder(benchmark::State &state)
{
    const QString path = environment->filePath(QStringLiteral("full/settings.ini"));
    QDir().mkpath(QFileInfo(path).path());
    saveSettings(path.toStdString());
    for (int i = 0; i < 10000; ++i)
        writeFile(environment->filePath(QStringLiteral("full/document%1.txt").arg(i)), "x");
    for (auto _ : state) {
        ++messageWelcomeTimeout;
        if (!saveSettings(path.toStdString()).isEmpty())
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
    benchmark::RegisterBenchmark("settings save, hand-edited file", handEditedSave)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("settings save, copies beside", saveBesideCopies)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("settings save, full folder", saveBesideAFullFolder)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
