#pragma once

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Shared by the benchmarks that print a summary of their goals.

// Starts the library with every run repeated and interleaved and only the
// aggregates shown, so the summary compares medians on a machine whose speed
// drifts. Options given on the command line come later and win. False when
// one of them is unknown (it has been reported).
inline bool initializeRepeatedRuns(int argc, char *argv[], int repetitions)
{
    std::string repeated = "--benchmark_repetitions=" + std::to_string(repetitions);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
    std::vector<char *> arguments{argv[0], repeated.data(), interleaving, aggregatesOnly};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int argumentCount = int(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    return !benchmark::ReportUnrecognizedArguments(argumentCount, arguments.data());
}

// A temporary folder for the run's database files, and the process's own
// data folder, settings folder and time zone inside or beside it, so a run
// never touches the real ones. Make it before the QCoreApplication.
class BenchEnvironment
{
public:
    explicit BenchEnvironment(const char *timeZone)
    {
        if (!m_folder.isValid())
            return;
        qputenv("KESTRAVION_DATA_ROOT", m_folder.filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_folder.filePath("config").toLocal8Bit());
        qputenv("TZ", timeZone);
        tzset();
    }

    bool isValid() const { return m_folder.isValid(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

// The console output, keeping the real time per iteration, in milliseconds,
// of every run that finished, by its full name. With repetitions the
// aggregates count as runs too ("<name>_median", ...).
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool timed = run.run_type == Run::RT_Iteration
                || (run.run_type == Run::RT_Aggregate && run.aggregate_unit == benchmark::kTime);
            if (timed && !run.error_occurred) {
                const double perMs = benchmark::GetTimeUnitMultiplier(run.time_unit) / 1000.0;
                m_milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime() / perMs;
                m_cpuMilliseconds[run.benchmark_name()] = run.GetAdjustedCPUTime() / perMs;
                for (const auto &[key, counter] : run.counters)
                    m_counters[run.benchmark_name() + "/" + key] = counter.value;
            }
        }
    }

    // Negative when the run is missing (filtered out, skipped or failed).
    double milliseconds(const std::string &name) const
    {
        const auto it = m_milliseconds.find(name);
        return it == m_milliseconds.end() ? -1.0 : it->second;
    }

    // The same in CPU time of the benchmark's thread: on a shared machine
    // it tells the work apart from the waiting.
    double cpuMilliseconds(const std::string &name) const
    {
        const auto it = m_cpuMilliseconds.find(name);
        return it == m_cpuMilliseconds.end() ? -1.0 : it->second;
    }

    // A counter of a run ("pages", "rss_all_mb", ...); negative when missing.
    double counter(const std::string &name, const std::string &key) const
    {
        const auto it = m_counters.find(name + "/" + key);
        return it == m_counters.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> m_milliseconds;
    std::map<std::string, double> m_cpuMilliseconds;
    std::map<std::string, double> m_counters;
};

// value printed with format, or "-" for a missing (negative) one.
inline std::string cell(double value, const char *format)
{
    if (value < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
