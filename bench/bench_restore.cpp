// Restore of a backup of a company of 500 employees with 3 years of history
// (about 210 MB): the restore as the program does it (the backup written as
// SQLite reads it into a new file beside the database, the full check of
// that file, the password written, then that copy written into the
// database in use through SQLite, in one transaction), against the work of
// the restore before it (the full check of the backup, then a byte copy of
// its main file), with each copy alone for the breakdown. Then the backup of
// that company, now the database in use, as the program makes it (written
// through SQLite into the older backup) against the backup before it (a
// checkpoint and a byte copy), the check for another program having the
// database open, which a restore makes before it copies and again before it
// writes, a restore refused because another server has the database open,
// and a new database made from that company at a new name (built beside
// the name, which it takes once whole).
//
//     build/bench/bench_restore [--benchmark_filter=...]
//
// The files are read from the system's cache after the first run. Processor
// time and real time are both printed: the copies wait for the disk.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "benchsupport.h"
#include "core/settings.h"
#include "storage/adminpassword.h"
#include "storage/connectionpool.h"
#include "storage/databasefiles.h"
#include "storage/databaseopening.h"
#include "storage/sqlitefile.h"
#include "syntheticcompany.h"

namespace {

BenchEnvironment *environment = nullptr;
std::string backupFile;
std::string databaseFile;
std::string copyFile;
std::string backupTarget;
std::string newDatabaseTarget;

void makeFiles()
{
    const QString company = environment->filePath(QStringLiteral("company.sqlite"));
    if (!createDatabaseFromDefault(company)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(company));
        std::exit(1);
    }
    SyntheticCompanyOptions options;
    options.employees = 500;
    options.departments = 10;
    options.lastDay = QDate(2024, 6, 28);
    options.firstDay = options.lastDay.addYears(-3).addDays(1);
    QElapsedTimer timer;
    timer.start();
    fillSyntheticCompany(options);
    closeAllSessions();
    backupFile = company.toStdString();
    std::fprintf(stderr, "Backup of %.1f MB made in %.1f s\n", double(QFileInfo(company).size()) / 1e6,
                 double(timer.elapsed()) / 1000.0);

    const QString inUse = environment->filePath(QStringLiteral("default.sqlite"));
    if (!createDatabaseFromDefault(inUse)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(inUse));
        std::exit(1);
    }
    databaseFile = inUse.toStdString();
    databaseFullPath = databaseFile;
    initDefaultRows();
    setAdminPassword("secret");
    copyFile = environment->filePath(QStringLiteral("copy.sqlite")).toStdString();
    backupTarget = environment->filePath(QStringLiteral("backup-target.sqlite")).toStdString();
    newDatabaseTarget = environment->filePath(QStringLiteral("new.sqlite")).toStdString();
    // The backups below copy the database in use: the company from the
    // start, whatever order the runs take.
    if (restoreDatabase(backupFile) != 0) {
        std::fprintf(stderr, "Cannot restore %s\n", backupFile.c_str());
        std::exit(1);
    }
}

void restore(benchmark::State &state)
{
    for (auto _ : state) {
        warmUpConnectionPool();
        if (restoreDatabase(backupFile) != 0)
            state.SkipWithError("the restore failed");
    }
}

// What the restore before did with the backup: the full check, read with
// its log, then a byte copy of its main file.
void checkThenByteCopy(benchmark::State &state)
{
    for (auto _ : state) {
        checkDatabaseFile(backupFile);
        copyDatabaseFile(backupFile, copyFile);
        state.PauseTiming();
        QFile::remove(QString::fromStdString(copyFile));
        state.ResumeTiming();
    }
}

void byteCopy(benchmark::State &state)
{
    for (auto _ : state) {
        copyDatabaseFile(backupFile, copyFile);
        state.PauseTiming();
        QFile::remove(QString::fromStdString(copyFile));
        state.ResumeTiming();
    }
}

void copyAsRead(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile made(QString::fromStdString(copyFile));
        made.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        made.close();
        state.ResumeTiming();
        copyDatabaseAsRead(backupFile, copyFile);
        state.PauseTiming();
        QFile::remove(QString::fromStdString(copyFile));
        state.ResumeTiming();
    }
}

// The backup before: the log folded into the file, the older backup
// removed, a byte copy of the main file.
void checkpointThenByteCopy(benchmark::State &state)
{
    for (auto _ : state) {
        closeAllSessions();
        checkpointDatabaseFile(databaseFile);
        QFile::remove(QString::fromStdString(backupTarget));
        copyDatabaseFile(databaseFile, backupTarget);
    }
}

// Over the backup left by the run before, as a repeated backup does.
void backup(benchmark::State &state)
{
    for (auto _ : state)
        backupDatabase(backupTarget);
}

// At a name where no file is, as Create new is mostly used.
void newDatabase(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(QString::fromStdString(newDatabaseTarget));
        state.ResumeTiming();
        if (createNewDatabase(newDatabaseTarget) != 0)
            state.SkipWithError("no new database was made");
    }
}

// With a log beside the file, as when a restore finds one: the check reads
// it into its own memory under the file's exclusive lock.
void openElsewhereCheck(benchmark::State &state)
{
    closeAllSessions();
    {
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(databaseFile.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(handle, "update Admin set Password = Password where ID = 1", nullptr, nullptr, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(handle);
    }
    for (auto _ : state) {
        if (isOpenElsewhere(databaseFile))
            state.SkipWithError("taken as open elsewhere");
    }
}

// A restore while another server has the database open: refused, and how
// long that takes to tell.
void restoreRefusedBesideAnotherServer(benchmark::State &state)
{
    closeAllSessions();
    sqlite3 *server = nullptr;
    sqlite3_open_v2(databaseFile.c_str(), &server, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(server, "pragma journal_mode = wal; select count(*) from sqlite_schema", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        warmUpConnectionPool();
        if (restoreDatabase(backupFile) == 0)
            state.SkipWithError("the restore was not refused");
    }
    sqlite3_close(server);
}

double median(const SummaryReporter &results, const std::string &name, bool cpu)
{
    const std::string run = name + "/iterations:1/real_time";
    const auto of = [&](const std::string &key) {
        return cpu ? results.cpuMilliseconds(key) : results.milliseconds(key);
    };
    const double value = of(run + "_median");
    return value < 0 ? of(run) : value;
}

void printSummary(const SummaryReporter &results)
{
    const double megabytes = double(QFileInfo(QString::fromStdString(backupFile)).size()) / 1e6;
    std::printf("\nRestore of a backup of %.1f MB, milliseconds (medians)\n", megabytes);
    std::printf("%-45s %12s %12s\n", "", "real time", "processor");
    for (const char *name : {"restore", "check then byte copy (before)", "copy as read alone", "byte copy alone",
                             "backup", "checkpoint then byte copy (backup before)", "open-elsewhere check alone",
                             "restore refused beside another server", "new database at a new name"})
        std::printf("%-45s %12s %12s\n", name, cell(median(results, name, false), "%.2f").c_str(),
                    cell(median(results, name, true), "%.2f").c_str());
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
    if (!initializeRepeatedRuns(argc, argv, 3))
        return 1;

    makeFiles();
    const auto add = [](const char *name, void (*run)(benchmark::State &)) {
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    };
    add("restore", restore);
    add("check then byte copy (before)", checkThenByteCopy);
    add("copy as read alone", copyAsRead);
    add("byte copy alone", byteCopy);
    add("backup", backup);
    add("checkpoint then byte copy (backup before)", checkpointThenByteCopy);
    add("open-elsewhere check alone", openElsewhereCheck);
    add("restore refused beside another server", restoreRefusedBesideAnotherServer);
    add("new database at a new name", newDatabase);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
