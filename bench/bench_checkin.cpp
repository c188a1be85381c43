// One check-in (addEventCheckingLast of the event service of stand-alone
// mode) for a random employee of a company of 500, beside a baseline on the
// same file: a bare prepared insert into Events of the same kind of row (a
// random employee, a hash-like Hash), committed on its own. Both on 3 years
// and on 1 month of history. Also the look-up of an employee's previous
// event, by the time index and, for comparison, by counting the earlier
// events and paging to the last one.
//
//     build/bench/bench_checkin [--benchmark_filter=...]
//
// Goals, checked in the summary printed after the runs (medians of five
// interleaved repetitions): the check-in within 3 times the bare insert on
// the same file, and on 3 years within 1.3 times its 1-month figure.
//
// The databases are made once per run in a temporary folder; the process
// gets its own data folder, settings folder and time zone.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>

#include <soci/soci.h>

#include "benchsupport.h"
#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "storage/eventstorage.h"
#include "storage/typeconversions.h"
#include "syntheticcompany.h"

namespace {

constexpr int employees = 500;
const QDate lastDay(2024, 6, 28);
// New events start at 06:00 on the Monday after the history, one second
// apart.
const QDate checkInDay = lastDay.addDays(3);
constexpr int firstCheckInSecond = 6 * 3600;

BenchEnvironment *environment = nullptr;

enum CompanySize { OneMonth, ThreeYears };
const char *const companyLabels[] = {"1 month", "3 years"};

struct Company
{
    std::string file;
    std::vector<std::string> employeeIds;
    // Type of each employee's last event, so every check-in is a valid one.
    std::vector<int> lastTypes;
    int nextSecond = firstCheckInSecond;
};

Company makeCompany(CompanySize size)
{
    const QDate firstDay = size == OneMonth ? lastDay.addMonths(-1).addDays(1) : lastDay.addYears(-3).addDays(1);
    const QString file = environment->filePath(QString("checkin-%1.sqlite").arg(int(size)));
    if (!createDatabaseFromDefault(file)) {
        std::fprintf(stderr, "Cannot create %s\n", qPrintable(file));
        std::exit(1);
    }
    SyntheticCompanyOptions options;
    options.employees = employees;
    options.departments = 10;
    options.firstDay = firstDay;
    options.lastDay = lastDay;
    QElapsedTimer timer;
    timer.start();
    const SyntheticCompany made = fillSyntheticCompany(options);
    {
        // The company is written in one transaction; fold it into the file
        // now, or the first measured commit would pay for the checkpoint.
        soci::session sql(getConnectionPool());
        sql << "PRAGMA wal_checkpoint(TRUNCATE)";
    }
    std::fprintf(stderr, "%s: %d employees, %lld events from %s to %s (made in %.1f s)\n", companyLabels[size],
                 employees, made.eventCount, qPrintable(firstDay.toString(Qt::ISODate)),
                 qPrintable(lastDay.toString(Qt::ISODate)), double(timer.elapsed()) / 1000.0);

    Company company;
    company.file = file.toStdString();
    company.employeeIds = made.employeeIds;
    for (const std::string &employeeId : made.employeeIds) {
        AttendanceEvent last;
        last.EventType = VKR_EVENT_OUT; // none yet: start with an IN
        selectLastEventOfEmployee(employeeId, &last);
        company.lastTypes.push_back(last.EventType);
    }
    return company;
}

// Made on first use; the pool is pointed at the company asked for.
Company &company(CompanySize size)
{
    static std::map<CompanySize, Company> made;
    auto it = made.find(size);
    if (it == made.end())
        it = made.emplace(size, makeCompany(size)).first;
    if (getDatabasePath() != it->second.file)
        setDatabasePath(it->second.file);
    return it->second;
}

// checkInDay plus seconds, by field arithmetic: cheap enough to stay inside
// the timed loop. The days after lastDay have no daylight-saving change.
tm timeAfter(int seconds)
{
    const QDate day = checkInDay.addDays(seconds / 86400);
    const int second = seconds % 86400;
    tm t{};
    t.tm_year = day.year() - 1900;
    t.tm_mon = day.month() - 1;
    t.tm_mday = day.day();
    t.tm_hour = second / 3600;
    t.tm_min = second / 60 % 60;
    t.tm_sec = second % 60;
    t.tm_isdst = -1;
    return t;
}

const char *const insertStatement =
    "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive)  "
    "values(:EventTime, :EventType, :Hash, :EmployeeID, :IsEdited, :EmployeeName, :DeptName, :IsActive)";

// The next valid event of a random employee: the type opposite to the last
// one, a time after every stored event. Both loops below store such events,
// so each keeps the other's events valid.
class NextEvents
{
public:
    NextEvents(Company &company, unsigned seed)
        : m_company(company)
        , m_random(seed)
        , m_pick(0, company.employeeIds.size() - 1)
    {
    }

    AttendanceEvent next()
    {
        m_who = m_pick(m_random);
        AttendanceEvent event;
        event.EmployeeID = m_company.employeeIds[m_who];
        event.EventType = m_company.lastTypes[m_who] == VKR_EVENT_IN ? VKR_EVENT_OUT : VKR_EVENT_IN;
        event.EventTime = timeAfter(m_company.nextSecond++);
        event.EmployeeName = "Checked In";
        event.DeptName = "Other";
        return event;
    }

    void stored(const AttendanceEvent &event) { m_company.lastTypes[m_who] = event.EventType; }

    // 64 hexadecimal digits, spread over the Hash index as real hashes are.
    std::string randomHash()
    {
        static const char digits[] = "0123456789abcdef";
        std::string hash(64, '0');
        for (std::size_t i = 0; i < hash.size(); i += 8) {
            std::uint32_t bits = std::uint32_t(m_random());
            for (std::size_t j = 0; j < 8; ++j, bits >>= 4)
                hash[i + j] = digits[bits & 15];
        }
        return hash;
    }

private:
    Company &m_company;
    std::mt19937 m_random;
    std::uniform_int_distribution<std::size_t> m_pick;
    std::size_t m_who = 0;
};

// The row a check-in writes, without its checks: the same insert, prepared
// once, executed with new values and committed on its own at every
// iteration. The time is turned to UTC by the zone's fixed summer offset.
void bareInsert(benchmark::State &state, CompanySize size)
{
    Company &c = company(size);
    NextEvents events(c, 3);
    const int utcOffset = QDateTime(checkInDay, QTime(12, 0)).offsetFromUtc();
    soci::session sql(getConnectionPool());
    AttendanceEvent row;
    soci::statement insert =
        (sql.prepare << insertStatement, soci::use(static_cast<const AttendanceEvent &>(row)));
    for (auto _ : state) {
        row = events.next();
        row.EventTime = timeAfter(c.nextSecond - 1 - utcOffset);
        row.Hash = events.randomHash();
        insert.execute(true);
        events.stored(row);
    }
}

void checkIn(benchmark::State &state, CompanySize size)
{
    NextEvents events(company(size), 7);
    for (auto _ : state) {
        AttendanceEvent event = events.next();
        try {
            eventDB->addEventCheckingLast(&event);
        } catch (const RetExcept &error) {
            state.SkipWithError(("refused with code " + std::to_string(error.getCode())).c_str());
            break;
        }
        events.stored(event);
    }
}

// The latest event before now of a random employee.
void previousEvent(benchmark::State &state, CompanySize size, bool byCounting)
{
    Company &c = company(size);
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> pick(0, c.employeeIds.size() - 1);
    const tm now = timeAfter(c.nextSecond);
    const tm bound = addSecsToTm(now, -1);
    for (auto _ : state) {
        const std::string &employeeId = c.employeeIds[pick(random)];
        AttendanceEvent previous;
        if (byCounting) {
            int count = 0;
            eventDB->countEvents(employeeId, &count, nullptr, &bound);
            std::vector<AttendanceEvent> last;
            eventDB->getEvents(employeeId, &last, count - 1, 1, nullptr, &bound);
            if (!last.empty())
                previous = last.front();
        } else {
            eventDB->getPreviousEvent(employeeId, &previous, now);
        }
        benchmark::DoNotOptimize(previous.ID);
    }
}

std::string name(const char *what, CompanySize size)
{
    return std::string(what) + "/" + companyLabels[size];
}

// Every run measures real time, and Google Benchmark names it so. The median
// of the repetitions when there are several.
double microseconds(const SummaryReporter &results, const char *what, CompanySize size)
{
    const std::string run = name(what, size) + "/real_time";
    double milliseconds = results.milliseconds(run + "_median");
    if (milliseconds < 0)
        milliseconds = results.milliseconds(run);
    return milliseconds < 0 ? -1.0 : milliseconds * 1000.0;
}

void printSummary(const SummaryReporter &results)
{
    constexpr double insertGoal = 3.0;
    constexpr double growthGoal = 1.3;
    std::vector<std::string> missed;

    std::printf("\nCheck-in of a random employee among %d, real time in microseconds\n", employees);
    std::printf("%-10s %12s %12s %8s %16s %16s\n", "history", "bare insert", "check-in", "ratio", "previous event",
                "by counting");
    double inserts[2];
    double checkIns[2];
    for (const CompanySize size : {OneMonth, ThreeYears}) {
        const double insert = inserts[size] = microseconds(results, "bare insert", size);
        checkIns[size] = microseconds(results, "check-in", size);
        const double ratio = insert > 0 && checkIns[size] >= 0 ? checkIns[size] / insert : -1.0;
        if (ratio > insertGoal)
            missed.push_back(std::string("the check-in on ") + companyLabels[size] + " takes " + cell(ratio, "%.2f")
                             + " times the bare insert");
        std::printf("%-10s %12s %12s %8s %16s %16s\n", companyLabels[size], cell(insert, "%.1f").c_str(),
                    cell(checkIns[size], "%.1f").c_str(), cell(ratio, "%.2f").c_str(),
                    cell(microseconds(results, "previous event", size), "%.1f").c_str(),
                    cell(microseconds(results, "previous event by counting", size), "%.1f").c_str());
    }
    const double growth = checkIns[OneMonth] > 0 && checkIns[ThreeYears] >= 0
        ? checkIns[ThreeYears] / checkIns[OneMonth]
        : -1.0;
    const double insertGrowth =
        inserts[OneMonth] > 0 && inserts[ThreeYears] >= 0 ? inserts[ThreeYears] / inserts[OneMonth] : -1.0;
    std::printf("3 years / 1 month: check-in %s, bare insert %s\n", cell(growth, "%.2f").c_str(),
                cell(insertGrowth, "%.2f").c_str());
    if (growth > growthGoal)
        missed.push_back("the check-in on 3 years takes " + cell(growth, "%.2f") + " times its 1-month figure");

    std::printf("\nGoals: check-in <= %.0f x bare insert, 3 years <= %.1f x 1 month.\n", insertGoal, growthGoal);
    if (growth < 0)
        std::printf("Not every goal was measured.\n");
    else if (missed.empty())
        std::printf("Every goal is met.\n");
    for (const std::string &miss : missed)
        std::printf("MISSED: %s\n", miss.c_str());
}

void registerBenchmarks()
{
    for (const CompanySize size : {OneMonth, ThreeYears}) {
        benchmark::RegisterBenchmark(name("bare insert", size).c_str(), bareInsert, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(name("check-in", size).c_str(), checkIn, size)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(name("previous event", size).c_str(), previousEvent, size, false)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(name("previous event by counting", size).c_str(), previousEvent, size, true)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // A zone east of UTC with summer time, as most stations have.
    BenchEnvironment temporary("Europe/Berlin");
    if (!temporary.isValid()) {
        std::fprintf(stderr, "No temporary folder\n");
        return 1;
    }
    environment = &temporary;
    QCoreApplication app(argc, argv);

    // A commit's time on a shared disk drifts: five repetitions by default.
    if (!initializeRepeatedRuns(argc, argv, 5))
        return 1;

    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);

    registerBenchmarks();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    closeAllSessions();
    return 0;
}
