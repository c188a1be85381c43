/*
 * Tests the generator of synthetic companies through the storage functions the program uses. Each
 * test makes its own TestDatabase, fills it with fillSyntheticCompany under a fixed time zone, and
 * reads the rows back. The results are compared with the options and with the SyntheticCompany it
 * returns. The helpers turn tables into sorted lists of text rows, so whole databases or single
 * rows compare as string lists. The last test checks that checkSyntheticCompanyOptions refuses
 * options that cannot make a company.
 */
#include <QTest>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <soci/soci.h>

#include "core/attendanceevent.h"
#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/eventtype.h"
#include "core/exception.h"
#include "core/hash.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "rawsql.h"
#include "schedulefixtures.h"
#include "scopedtimezone.h"
#include "storage/connectionpool.h"
#include "storage/eventstorage.h"
#include "storage/exceptionassignmentstorage.h"
#include "storage/exceptionstorage.h"
#include "storage/roundingrulestorage.h"
#include "storage/shiftassignmentstorage.h"
#include "storage/shiftstorage.h"
#include "syntheticcompany.h"
#include "testdatabase.h"
#include "tmfields.h"

namespace {

// Monday 25 March to Sunday 7 April 2024 holds ten weekdays, which the event count checks rely on.
// Fields not set here keep the defaults of SyntheticCompanyOptions.
SyntheticCompanyOptions smallCompany(std::uint32_t seed)
{
    SyntheticCompanyOptions options;
    options.employees = 6;
    options.departments = 2;
    options.firstDay = QDate(2024, 3, 25); // over the change to summer time in London
    options.lastDay = QDate(2024, 4, 7);
    options.seed = seed;
    options.absencePercent = 10;
    return options;
}

// Ten employees over nine weeks that hold the change to summer time in
// Europe and in North America, with plenty of night workers and absences.
SyntheticCompanyOptions scheduledCompany(std::uint32_t seed = 3)
{
    SyntheticCompanyOptions options = smallCompany(seed);
    options.employees = 10;
    options.firstDay = QDate(2024, 2, 26);
    options.lastDay = QDate(2024, 4, 28);
    // Rounding rules are turned on together with shifts, as the "rounding rules without shifts"
    // row of badOptionsRefused is refused.
    options.shifts = true;
    options.roundingRules = true;
    options.absences = true;
    options.nightShiftPercent = 40;
    options.vacationPercent = 50;
    options.shortAbsencePercent = 70;
    return options;
}

// Paired with endOf as inclusive bounds of a period, from 00:00:00 of the first day to 23:59:59 of
// the last. Absence rows are stored with these same times.
tm startOf(const QDate &day)
{
    return makeTm(day.year(), day.month(), day.day());
}

tm endOf(const QDate &day)
{
    return makeTm(day.year(), day.month(), day.day(), 23, 59, 59);
}

// Sorted, so the order in which storage returns rows does not matter. Duplicates are kept, so a
// weekday stored twice fails the comparison with {1, 2, 3, 4, 5}.
std::vector<int> weekdaysOf(const std::vector<EmployeeShift> &rows)
{
    std::vector<int> weekdays;
    for (const EmployeeShift &row : rows)
        weekdays.push_back(row.DayOfWeek);
    std::sort(weekdays.begin(), weekdays.end());
    return weekdays;
}

// Rows of a table as text (NULL shown as such), sorted.
QStringList tableRows(const std::string &table, const std::vector<std::string> &columns,
                      const std::string &condition = std::string())
{
    std::string expression;
    for (const std::string &column : columns)
        expression += (expression.empty() ? "quote(" : " || '|' || quote(") + column + ")";
    QStringList rows;
    soci::session sql(getConnectionPool());
    const soci::rowset<soci::row> found =
        (sql.prepare << "select " + expression + " from " + table + " " + condition);
    for (const soci::row &row : found)
        rows << QString::fromStdString(row.get<std::string>(0));
    // Sorting compares contents only, whatever order the rows come back in.
    rows.sort();
    return rows;
}

// ID is left out, so a copy stored under a new ID compares equal. End is quoted as it is an SQL
// keyword.
const std::vector<std::string> shiftColumns{"Name", "Start", "\"End\"", "Min", "Max", "BreakDeduction",
                                            "MinOfBreak", "RoundTo", "RoundDownIn", "RoundDownOut", "DeptID"};
const std::vector<std::string> ruleColumns{"FromTime", "ToTime", "Rounded", "ShiftType"};
const std::vector<std::string> kindColumns{"Name", "Paid", "PaidCoefficient", "WorkCoefficient",
                                           "IsOvertimePaid", "IsOvertimeWork"};
// These tables have no ID. The stored names and times of shift, employee and department are
// included, so the names written beside each assignment are compared too.
const std::vector<std::string> shiftAssignmentColumns{
    "EmployeeID", "ShiftID",   "FromDate",     "ToDate",     "DayOfWeek", "Enabled",
    "IsDefault",  "ShiftName", "EmployeeName", "StartShift", "EndShift",  "DepartmentName"};
const std::vector<std::string> absenceColumns{"EmployeeID", "ExceptionID",   "FromDate",     "ToDate",
                                              "DayOfWeek",  "ExceptionName", "EmployeeName", "DepartmentName"};

// Every stored row of the company's tables, as text.
QStringList dump()
{
    QStringList rows;
    soci::session sql(getConnectionPool());
    const soci::rowset<soci::row> events = (sql.prepare << "select ID || '|' || EventTime || '|' || EventType || '|' || "
                                                          "Hash || '|' || EmployeeID || '|' || EmployeeName || '|' || "
                                                          "DeptName from Events order by ID");
    for (const soci::row &row : events)
        rows << QString::fromStdString(row.get<std::string>(0));
    // The employee and department columns are joined without separators, in the order of AutoID
    // and ID.
    const soci::rowset<soci::row> employees = (sql.prepare << "select EmployeeID || FirstName || LastName || "
                                                             "Birthday || DeptID || Salt from Employees order by AutoID");
    for (const soci::row &row : employees)
        rows << QString::fromStdString(row.get<std::string>(0));
    const soci::rowset<soci::row> departments = (sql.prepare << "select ID || DeptName from Departments order by ID");
    for (const soci::row &row : departments)
        rows << QString::fromStdString(row.get<std::string>(0));
    // dump() puts IDs in front, so the same seed must also give the same IDs, not just the same
    // values.
    std::vector<std::string> withId = shiftColumns;
    withId.insert(withId.begin(), "ID");
    rows << tableRows("Shifts", withId);
    withId = ruleColumns;
    // Rules carry both their own ID and their shift's ID.
    withId.insert(withId.begin(), {"ID", "ShiftID"});
    rows << tableRows("RoundingRules", withId);
    withId = kindColumns;
    withId.insert(withId.begin(), "ID");
    rows << tableRows("Exceptions", withId);
    rows << tableRows("EmployeeShift", shiftAssignmentColumns);
    rows << tableRows("EmployeeException", absenceColumns);
    return rows;
}

// The database lives only for this call, so each dump comes from an empty start. An invalid
// database gives an empty list, which sameSeedSameRows catches on its first dump.
QStringList fillAndDump(const SyntheticCompanyOptions &options, SyntheticCompany *company = nullptr)
{
    TestDatabase db;
    if (!db.isValid())
        return {};
    const SyntheticCompany made = fillSyntheticCompany(options);
    if (company)
        *company = made;
    return dump();
}

} // namespace

class SyntheticCompanyTest : public QObject
{
    Q_OBJECT

private slots:
    void sameSeedSameRows_data();
    void sameSeedSameRows();
    void eventsAlternateOnWorkingDays();
    void absencesWithoutShifts();
    void schedulesReadBack_data();
    void schedulesReadBack();
    void rowsAsStorageWritesThem_data();
    void rowsAsStorageWritesThem();
    void badOptionsRefused_data();
    void badOptionsRefused();
};

void SyntheticCompanyTest::sameSeedSameRows_data()
{
    QTest::addColumn<bool>("schedules");
    QTest::newRow("events only") << false;
    QTest::newRow("with schedules") << true;
}

// The time zone is fixed, so local times, and the hashes made from them, can repeat across runs.
void SyntheticCompanyTest::sameSeedSameRows()
{
    QFETCH(bool, schedules);
    ScopedTimeZone timeZone("Europe/London");
    // Only the seed differs between the three runs: 5, 5 again, then 6.
    const auto options = [&](std::uint32_t seed) { return schedules ? scheduledCompany(seed) : smallCompany(seed); };
    const QStringList first = fillAndDump(options(5));
    QVERIFY(!first.isEmpty());
    QCOMPARE(fillAndDump(options(5)), first);
    QVERIFY(fillAndDump(options(6)) != first);
}

// Small company, seed 9: checks the IDs, department count and events of each employee.
void SyntheticCompanyTest::eventsAlternateOnWorkingDays()
{
    ScopedTimeZone timeZone("Europe/London");
    TestDatabase db;
    QVERIFY(db.isValid());
    const SyntheticCompanyOptions options = smallCompany(9);
    const SyntheticCompany company = fillSyntheticCompany(options);
    // Counts follow smallCompany: 6 employees and 2 departments. The IDs are numbered from E0001.
    QCOMPARE(company.employeeIds.size(), std::size_t(6));
    QCOMPARE(company.employeeIds.front(), std::string("E0001"));
    QCOMPARE(company.departmentNames.size(), std::size_t(2));

    long long total = 0;
    for (const std::string &employeeId : company.employeeIds) {
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployee(employeeId, &events, 0, -1, nullptr, nullptr);
        QVERIFY(!events.empty());
        // Ten working days; some are absences.
        QVERIFY(events.size() <= 20);
        total += qint64(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            const AttendanceEvent &event = events[i];
            // Events come back in time order, as the check below proves, so even positions must be
            // arrivals and odd ones departures. An absent day drops a whole pair and keeps the
            // alternation.
            QCOMPARE(event.EventType, int(i % 2 == 0 ? VKR_EVENT_IN : VKR_EVENT_OUT));
            const QDateTime local = tmToQDateTime(event.EventTime);
            QVERIFY(local.date().dayOfWeek() <= 5);
            QVERIFY(local.date() >= options.firstDay && local.date() <= options.lastDay);
            // Within 20 minutes of 08:00 or 17:00. For example, 07:45 is 900 seconds off, within
            // the 1200 allowed.
            QVERIFY(qAbs(local.time().secsTo(i % 2 == 0 ? QTime(8, 0) : QTime(17, 0))) <= 20 * 60);
            if (i > 0)
                QVERIFY(tmDiffSecs(event.EventTime, events[i - 1].EventTime) > 0);
            // Stored as the event storage stores: hash of the local time.
            std::string hash;
            hashString(event.toString(), std::string(), hash);
            QCOMPARE(event.Hash, hash);
        }
    }
    // The generator's own count must equal the events found across all employees.
    QCOMPARE(total, company.eventCount);
}

// Absences alone: no shifts, and the absent days have no events.
void SyntheticCompanyTest::absencesWithoutShifts()
{
    // A zone with no summer time, east of UTC.
    ScopedTimeZone timeZone("Asia/Bangkok");
    TestDatabase db;
    QVERIFY(db.isValid());
    SyntheticCompanyOptions options = scheduledCompany(4);
    // Rounding rules are turned off along with shifts, since they are refused without them.
    options.shifts = false;
    options.roundingRules = false;
    const SyntheticCompany company = fillSyntheticCompany(options);
    // With no shifts the day shift's ID stays 0 and nobody works nights.
    QCOMPARE(company.dayShiftId, 0);
    QVERIFY(company.nightShiftEmployeeIds.empty());
    QVERIFY(company.absenceRowCount > 0);
    QCOMPARE(intOf("select count(*) from Shifts"), 0);
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 0);
    QCOMPARE(intOf("select count(*) from EmployeeException"), int(company.absenceRowCount));
    const tm from = startOf(options.firstDay);
    const tm to = endOf(options.lastDay);
    for (const std::string &employeeId : company.employeeIds) {
        std::vector<EmployeeException> absences;
        selectEmployeeExceptionsInPeriod(employeeId, &absences, from, to);
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployee(employeeId, &events, 0, -1, nullptr, nullptr);
        for (const AttendanceEvent &event : events) {
            const QDate day = tmToQDateTime(event.EventTime).date();
            QVERIFY(tmToQDateTime(event.EventTime).time() < QTime(22, 0)); // day workers only
            for (const EmployeeException &absence : absences) {
                const QDate first = tmToQDateTime(absence.FromDate).date();
                const QDate last = tmToQDateTime(absence.ToDate).date();
                // An absence row covers the days from FromDate to ToDate that fall on its
                // DayOfWeek. No event may be on such a day.
                QVERIFY(!(day >= first && day <= last && day.dayOfWeek() == absence.DayOfWeek));
            }
        }
    }
}

void SyntheticCompanyTest::schedulesReadBack_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("summer time starts") << QByteArray("Europe/London");
    QTest::newRow("east of UTC") << QByteArray("Asia/Bangkok");
    QTest::newRow("west of UTC") << QByteArray("America/Los_Angeles");
}

// For each zone, checks the shifts, their rounding rules, the absence kinds and each employee's
// assignments and events as the storage functions read them.
void SyntheticCompanyTest::schedulesReadBack()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone timeZone(zone.constData());
    TestDatabase db;
    QVERIFY(db.isValid());
    const SyntheticCompanyOptions options = scheduledCompany();
    const SyntheticCompany company = fillSyntheticCompany(options);
    QVERIFY(!company.nightShiftEmployeeIds.empty());
    QVERIFY(company.nightShiftEmployeeIds.size() < company.employeeIds.size());

    std::vector<Shift> shifts;
    selectShifts(&shifts);
    QCOMPARE(shifts.size(), std::size_t(2));
    struct Hours
    {
        int shiftId;
        QTime start;
        QTime end;
    };
    // The night shift runs over midnight, 22:00 to 07:00. Min is two hours before start and Max
    // two hours after end: 06:00 and 19:00 for the day shift, 20:00 and 09:00 for the night shift.
    for (const Hours &hours : {Hours{company.dayShiftId, QTime(8, 0), QTime(17, 0)},
                               Hours{company.nightShiftId, QTime(22, 0), QTime(7, 0)}}) {
        Shift shift;
        selectShiftById(hours.shiftId, &shift);
        QCOMPARE(shift.ID, hours.shiftId);
        QCOMPARE(timeOf(shift.Start), hours.start);
        QCOMPARE(timeOf(shift.End), hours.end);
        QCOMPARE(timeOf(shift.Min), hours.start.addSecs(-2 * 3600));
        QCOMPARE(timeOf(shift.Max), hours.end.addSecs(2 * 3600));
        std::vector<RoundingRule> inRules, outRules;
        // Each shift has one rule for arrivals and one for departures, rounding to its start and
        // its end.
        selectRoundingRulesOfShiftType(&inRules, VKR_EVENT_IN, hours.shiftId);
        selectRoundingRulesOfShiftType(&outRules, VKR_EVENT_OUT, hours.shiftId);
        QCOMPARE(inRules.size(), std::size_t(1));
        QCOMPARE(outRules.size(), std::size_t(1));
        QCOMPARE(timeOf(inRules.front().Rounded), hours.start);
        QCOMPARE(timeOf(outRules.front().Rounded), hours.end);
        // An arrival ten minutes early, after the change of summer time.
        const QTime early = hours.start.addSecs(-600);
        std::vector<RoundingRule> found;
        // 10 April 2024 is after the change to summer time in London and Los Angeles, and Bangkok
        // has none. The times are 07:50 for the day shift and 21:50 for the night shift.
        selectRoundingRulesForTime(hours.shiftId, makeTm(2024, 4, 10, early.hour(), early.minute()), VKR_EVENT_IN,
                                   &found);
        QCOMPARE(found.size(), std::size_t(1));
    }

    std::vector<Exception> kinds;
    selectExceptions(&kinds);
    std::map<int, std::string> kindNames;
    for (const Exception &kind : kinds)
        kindNames[kind.ID] = kind.Name;
    // Four absence kinds. Their names are looked up by ID to check the name stored on each absence
    // row.
    QCOMPARE(kindNames.size(), std::size_t(4));

    const tm from = startOf(options.firstDay);
    const tm to = endOf(options.lastDay);
    long long absenceRows = 0;
    int vacationRows = 0;
    int oneDayRows = 0;
    for (const std::string &employeeId : company.employeeIds) {
        const bool night = std::count(company.nightShiftEmployeeIds.begin(), company.nightShiftEmployeeIds.end(),
                                      employeeId) > 0;
        std::vector<EmployeeShift> dated;
        selectEmployeeShiftsOfEmployee(employeeId, &dated, from, to, false);
        std::vector<EmployeeShift> weekly;
        selectDefaultEmployeeShifts(employeeId, &weekly);
        for (const std::vector<EmployeeShift> *rows : {&dated, &weekly}) {
            // The dated rows and the weekly default rows must each cover Monday to Friday once,
            // with the shift matching the employee's kind.
            QCOMPARE(weekdaysOf(*rows), (std::vector<int>{1, 2, 3, 4, 5}));
            for (const EmployeeShift &row : *rows) {
                QCOMPARE(row.ShiftID, night ? company.nightShiftId : company.dayShiftId);
                QCOMPARE(row.ShiftName, std::string(night ? "Night" : "Day"));
            }
        }
        // Dated assignments span the whole generated period, day bounds included.
        for (const EmployeeShift &row : dated) {
            QCOMPARE(tmText(row.FromDate), tmText(from));
            QCOMPARE(tmText(row.ToDate), tmText(to));
        }

        std::vector<EmployeeException> absences;
        selectEmployeeExceptionsInPeriod(employeeId, &absences, from, to);
        absenceRows += qint64(absences.size());
        std::set<QDate> absentDays;
        for (const EmployeeException &row : absences) {
            QCOMPARE(row.ExceptionName, kindNames[row.ExceptionID]);
            QCOMPARE(timeOf(row.FromDate), QTime(0, 0));
            QCOMPARE(timeOf(row.ToDate), QTime(23, 59, 59));
            const QDate first = dateOf(row.FromDate);
            const QDate last = dateOf(row.ToDate);
            // A one-day row carries its own date's weekday. Any longer row must be a vacation
            // spanning a first and a last date 11 days apart, for example Monday to Friday of the
            // following week.
            if (first == last) {
                QCOMPARE(row.DayOfWeek, first.dayOfWeek());
                ++oneDayRows;
            } else {
                QCOMPARE(row.ExceptionName, std::string("Vacation"));
                QCOMPARE(first.daysTo(last), qint64(11));
                ++vacationRows;
            }
            // Only the days on the row's weekday count as absent.
            for (QDate day = first; day <= last; day = day.addDays(1)) {
                if (day.dayOfWeek() == row.DayOfWeek)
                    absentDays.insert(day);
            }
        }

        // The events follow the shift and leave the absences alone.
        std::vector<AttendanceEvent> events;
        selectEventsOfEmployee(employeeId, &events, 0, -1, nullptr, nullptr);
        // Events come in whole pairs, in then out.
        QVERIFY(events.size() % 2 == 0);
        for (std::size_t i = 0; i < events.size(); i += 2) {
            QCOMPARE(events[i].EventType, int(VKR_EVENT_IN));
            QCOMPARE(events[i + 1].EventType, int(VKR_EVENT_OUT));
            const QDateTime in = tmToQDateTime(events[i].EventTime);
            const QDateTime out = tmToQDateTime(events[i + 1].EventTime);
            QVERIFY2(absentDays.count(in.date()) == 0, qPrintable(in.toString(Qt::ISODate)));
            // A night worker leaves the day after arriving; a day worker leaves the same day.
            QCOMPARE(out.date(), night ? in.date().addDays(1) : in.date());
            QVERIFY(qAbs(in.time().secsTo(night ? QTime(22, 0) : QTime(8, 0))) <= 20 * 60);
            QVERIFY(qAbs(out.time().secsTo(night ? QTime(7, 0) : QTime(17, 0))) <= 20 * 60);
        }
    }
    // The generator's count must equal the absence rows found for all employees over the period.
    QCOMPARE(absenceRows, company.absenceRowCount);
    QVERIFY(vacationRows > 0);
    QVERIFY(oneDayRows > 0);
}

void SyntheticCompanyTest::rowsAsStorageWritesThem_data()
{
    // Runs in the same three zones as schedulesReadBack.
    schedulesReadBack_data();
}

// The generator writes its rows itself, inside its transaction; the storage
// functions must find them and write the very same rows.
void SyntheticCompanyTest::rowsAsStorageWritesThem()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone timeZone(zone.constData());
    TestDatabase db;
    QVERIFY(db.isValid());
    const SyntheticCompanyOptions options = scheduledCompany();
    const SyntheticCompany company = fillSyntheticCompany(options);

    // Assignment rows have no ID: read back, delete and store again.
    const QStringList shiftAssignments = tableRows("EmployeeShift", shiftAssignmentColumns);
    const QStringList absenceAssignments = tableRows("EmployeeException", absenceColumns);
    QVERIFY(!shiftAssignments.isEmpty());
    QVERIFY(!absenceAssignments.isEmpty());
    const tm from = startOf(options.firstDay);
    const tm to = endOf(options.lastDay);
    std::vector<EmployeeShift> shiftRows;
    std::vector<EmployeeException> absenceRows;
    for (const std::string &employeeId : company.employeeIds) {
        std::vector<EmployeeShift> dated, weekly;
        selectEmployeeShiftsOfEmployee(employeeId, &dated, from, to, false);
        selectAllDefaultEmployeeShifts(&weekly, employeeId);
        shiftRows.insert(shiftRows.end(), dated.begin(), dated.end());
        shiftRows.insert(shiftRows.end(), weekly.begin(), weekly.end());
        std::vector<EmployeeException> absences;
        selectEmployeeExceptionsInPeriod(employeeId, &absences, from, to);
        absenceRows.insert(absenceRows.end(), absences.begin(), absences.end());
    }
    // Only the storage functions' own writes are left, so matching dumps show they write the same
    // values, including the names and times stored beside the IDs.
    execSql("delete from EmployeeShift");
    execSql("delete from EmployeeException");
    insertEmployeeShifts(shiftRows);
    insertEmployeeExceptions(absenceRows);
    QCOMPARE(tableRows("EmployeeShift", shiftAssignmentColumns), shiftAssignments);
    QCOMPARE(tableRows("EmployeeException", absenceColumns), absenceAssignments);

    // Shifts, rules and kinds stored again get new IDs; the rest must match.
    for (const int shiftId : {company.dayShiftId, company.nightShiftId}) {
        Shift copy;
        selectShiftById(shiftId, &copy);
        std::vector<RoundingRule> rules;
        selectRoundingRulesOfShiftType(&rules, VKR_EVENT_IN, shiftId);
        selectRoundingRulesOfShiftType(&rules, VKR_EVENT_OUT, shiftId);
        QCOMPARE(rules.size(), std::size_t(2));
        // IDs are zeroed so that insertShift stores new rows. The rules are attached to the shift
        // and stored with it.
        for (RoundingRule &rule : rules)
            rule.ID = 0;
        copy.ID = 0;
        copy.addRoundingRules(rules);
        insertShift(&copy);
        // Each copy must get an ID above those of both generated shifts.
        QVERIFY(copy.ID > company.nightShiftId);
        const std::string original = std::to_string(shiftId);
        const std::string stored = std::to_string(copy.ID);
        // Compared without IDs: the shift's columns, and its rules without their own ID and
        // ShiftID.
        QCOMPARE(tableRows("Shifts", shiftColumns, "where ID = " + stored),
                 tableRows("Shifts", shiftColumns, "where ID = " + original));
        QCOMPARE(tableRows("RoundingRules", ruleColumns, "where ShiftID = " + stored),
                 tableRows("RoundingRules", ruleColumns, "where ShiftID = " + original));
    }
    const int trainingId = intOf("select ID from Exceptions where Name = 'Training'");
    Exception training;
    selectExceptionById(trainingId, &training);
    training.ID = 0;
    insertException(&training);
    // The newest kind is taken as the one with the highest ID.
    const int storedId = intOf("select max(ID) from Exceptions");
    QVERIFY(storedId > trainingId);
    QCOMPARE(tableRows("Exceptions", kindColumns, "where ID = " + std::to_string(storedId)),
             tableRows("Exceptions", kindColumns, "where ID = " + std::to_string(trainingId)));
}

// The number picks which single option the test breaks; the others keep their defaults.
void SyntheticCompanyTest::badOptionsRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("no employees") << 0;
    QTest::newRow("period backwards") << 1;
    QTest::newRow("day longer than the day") << 2;
    QTest::newRow("jitter as long as the day") << 3;
    QTest::newRow("rounding rules without shifts") << 4;
    QTest::newRow("night shift within one day") << 5;
    QTest::newRow("day shift's window before midnight") << 6;
}

void SyntheticCompanyTest::badOptionsRefused()
{
    QFETCH(int, field);
    SyntheticCompanyOptions options;
    switch (field) {
    case 0:
        options.employees = 0;
        break;
    case 1:
        options.lastDay = options.firstDay.addDays(-1);
        break;
    case 2:
        // A working day of 960 minutes.
        options.workMinutes = 16 * 60;
        break;
    case 3:
        // Jitter of half the working minutes.
        options.jitterMinutes = options.workMinutes / 2;
        break;
    case 4:
        options.roundingRules = true;
        break;
    case 5:
        options.shifts = true;
        // A night start of 13:00.
        options.nightStart = QTime(13, 0);
        break;
    case 6:
        options.shifts = true;
        // A day start of 01:00.
        options.dayStart = QTime(1, 0);
        break;
    }
    // Each broken option must be refused with std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, checkSyntheticCompanyOptions(options));
}

QTEST_GUILESS_MAIN(SyntheticCompanyTest)
#include "tst_syntheticcompany.moc"
