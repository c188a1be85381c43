/*
 * Builds a synthetic company from seeded draws. fillSyntheticCompany checks the options, then
 * writes departments, employees, the schedules of syntheticschedule and finally the events, all
 * inside one transaction while holding the database mutex. Employees and events take their draws
 * from one engine in that order, and schedules take theirs from a second engine. The schedules
 * report, per employee, the absent days and whether they work nights, and these decide which
 * events are written. The inserts are prepared statements bound to local variables, so each row is
 * made by assigning those variables and executing again.
 */
#include "syntheticcompany.h"

#include <array>
#include <stdexcept>

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include <soci/soci.h>

#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/hash.h"
#include "core/timehelpers.h"
#include "storage/connectionpool.h"
#include "storage/databasemutex.h"
#include "syntheticdraw.h"
#include "syntheticschedule.h"

namespace {

// Names are drawn by index from these arrays. Changing their contents or lengths changes the names
// that the same seed produces.
constexpr std::array firstNames{"Anna", "Bao", "Carlos", "Dilnoza", "Emeka", "Farah", "Goran", "Hana",
                                "Ivo", "Jun", "Kiri", "Lena", "Mateo", "Nadia", "Omar", "Pia"};
constexpr std::array lastNames{"Adler", "Baptiste", "Chen", "Dumas", "Eriksen", "Fonseca", "Grau",
                               "Haddad", "Ishikawa", "Jovanovic", "Kowalski", "Lindqvist"};

constexpr int secsPerDay = 24 * 3600;

// A time past midnight belongs to the next day (the night shift's leave).
tm localTm(const QDate &date, int secsOfDay)
{
    // Splits secsOfDay into whole days and a remainder. A night OUT at 22:00 plus 540 minutes is
    // 111600 seconds: one day on and 25200 seconds, so 07:00 the next morning. The option checks
    // keep the value from going negative.
    return qDateTimeToTm(
        QDateTime(date.addDays(secsOfDay / secsPerDay), QTime(0, 0).addSecs(secsOfDay % secsPerDay)));
}

std::vector<std::string> writeDepartments(soci::session &sql, int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        // Names are zero-padded to two digits, e.g. "Department 07". IDs start at 1, so a DeptID
        // of n names the entry at index n - 1.
        const std::string name = QStringLiteral("Department %1").arg(i, 2, 10, QLatin1Char('0')).toStdString();
        const std::string description = "Made-up department";
        sql << "insert into Departments(ID, DeptName, Description) values(:ID, :DeptName, :Description)",
            soci::use(i, "ID"), soci::use(name, "DeptName"), soci::use(description, "Description");
        names.push_back(name);
    }
    return names;
}

std::vector<StaffMember> writeEmployees(soci::session &sql, const SyntheticCompanyOptions &options,
                                     const std::vector<std::string> &departments, Draw &draw)
{
    std::string id, firstName, lastName, salt;
    tm birthday{};
    // Every employee starts at local midnight of firstDay, stored as UTC.
    tm startedDay = toUtcTm(localTm(options.firstDay, 0));
    int deptId = 0;
    const int isActive = 1;
    const int usePassword = 0;
    const int isWorking = 0;
    // The statement binds these locals by reference. Each pass of the loop assigns them and
    // re-executes, so the locals must stay alive and unrebound until the loop ends.
    soci::statement insert = (sql.prepare << "insert into Employees(EmployeeID, FirstName, LastName, Birthday, "
                                             "StartedDay, IsActive, DeptID, Salt, UsePassw, IsWorking) "
                                             "values(:EmployeeID, :FirstName, :LastName, :Birthday, :StartedDay, "
                                             ":IsActive, :DeptID, :Salt, :UsePassw, :IsWorking)",
                              soci::use(id, "EmployeeID"), soci::use(firstName, "FirstName"),
                              soci::use(lastName, "LastName"), soci::use(birthday, "Birthday"),
                              soci::use(startedDay, "StartedDay"), soci::use(isActive, "IsActive"),
                              soci::use(deptId, "DeptID"), soci::use(salt, "Salt"),
                              soci::use(usePassword, "UsePassw"), soci::use(isWorking, "IsWorking"));

    static const char saltAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<StaffMember> employees;
    for (int i = 1; i <= options.employees; ++i) {
        // IDs are E plus four digits, which is why the option check caps employees at 9999.
        id = QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        // The draws per employee come in a fixed order: first name, last name, years, days, then
        // six salt characters. Reordering them changes every later employee and all the events.
        firstName = firstNames[std::size_t(draw.below(int(firstNames.size())))];
        lastName = lastNames[std::size_t(draw.below(int(lastNames.size())))];
        // Born 20 to 59 years before firstDay, plus 0 to 364 days.
        const QDate born = options.firstDay.addYears(-20 - draw.below(40)).addDays(draw.below(365));
        birthday = toUtcTm(localTm(born, 0));
        salt.clear();
        for (int c = 0; c < 6; ++c)
            salt += saltAlphabet[draw.below(62)];
        // Departments are dealt round-robin. With 4 departments, E0001 gets 1, E0004 gets 4 and
        // E0005 gets 1 again. With none, DeptID is 0.
        deptId = departments.empty() ? 0 : 1 + (i - 1) % int(departments.size());
        insert.execute(true);
        // The employee's name and department are kept for the events; the department falls back to
        // "Other".
        employees.push_back({id, firstName + " " + lastName,
                             deptId > 0 ? departments[std::size_t(deptId - 1)] : std::string("Other")});
    }
    return employees;
}

long long writeEvents(soci::session &sql, const SyntheticCompanyOptions &options,
                      const std::vector<StaffMember> &employees, const std::vector<StaffSchedule> &schedules,
                      Draw &draw)
{
    // The event's fields and the locals are bound to the insert. store fills in the time and type,
    // while the loop sets the employee fields before calling it.
    AttendanceEvent event;
    tm utcTime{};
    std::string hash;
    soci::statement insert = (sql.prepare << "insert into Events(EventTime, EventType, Hash, EmployeeID, "
                                             "IsEdited, EmployeeName, DeptName, IsActive) values(:EventTime, "
                                             ":EventType, :Hash, :EmployeeID, :IsEdited, :EmployeeName, "
                                             ":DeptName, :IsActive)",
                              soci::use(utcTime, "EventTime"), soci::use(event.EventType, "EventType"),
                              soci::use(hash, "Hash"), soci::use(event.EmployeeID, "EmployeeID"),
                              soci::use(event.IsEdited, "IsEdited"), soci::use(event.EmployeeName, "EmployeeName"),
                              soci::use(event.DeptName, "DeptName"), soci::use(event.IsActive, "IsActive"));

    // Seconds since midnight, for localTm.
    const int dayStart = QTime(0, 0).secsTo(options.dayStart);
    const int nightStart = QTime(0, 0).secsTo(options.nightStart);
    const int jitter = options.jitterMinutes * 60;
    long long count = 0;
    const auto store = [&](const QDate &day, int secsOfDay, int type) {
        event.EventTime = localTm(day, secsOfDay);
        event.EventType = type;
        // As the event storage does: hash on the local time, store UTC.
        hashString(event.toString(), std::string(), hash);
        // The hash is taken before this conversion, so it covers the local time.
        utcTime = toUtcTm(event.EventTime);
        insert.execute(true);
        ++count;
    };
    // Both ends of the period are included. Saturday and Sunday (dayOfWeek 6 and 7) get no events.
    for (QDate day = options.firstDay; day <= options.lastDay; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        for (std::size_t i = 0; i < employees.size(); ++i) {
            const StaffMember &employee = employees[i];
            const StaffSchedule &schedule = schedules[i];
            // An assigned absence is checked before the random one, so on such a day no draw is
            // taken.
            if (schedule.absentDays.count(day) > 0)
                continue;
            // With absencePercent 5, the day is skipped when the draw from 0 to 99 is 0 to 4.
            if (draw.below(100) < options.absencePercent)
                continue;
            event.EmployeeID = employee.id;
            event.EmployeeName = employee.name;
            event.DeptName = employee.deptName;
            const int start = schedule.nightShift ? nightStart : dayStart;
            // IN and OUT are jittered independently. A night OUT lands on the next date through
            // localTm. With the defaults, January 2024 has 23 weekdays, so 20 employees give at
            // most 920 events.
            store(day, start + draw.around(jitter), VKR_EVENT_IN);
            store(day, start + options.workMinutes * 60 + draw.around(jitter), VKR_EVENT_OUT);
        }
    }
    return count;
}

} // namespace

void checkSyntheticCompanyOptions(const SyntheticCompanyOptions &options)
{
    // The upper bound comes from the four-digit employee IDs.
    if (options.employees < 1 || options.employees > 9999)
        throw std::invalid_argument("employees must be 1 to 9999");
    if (options.departments < 0)
        throw std::invalid_argument("departments must not be negative");
    if (!options.firstDay.isValid() || !options.lastDay.isValid() || options.lastDay < options.firstDay)
        throw std::invalid_argument("the period needs a first day on or before its last day");
    // A working day no longer than twice the jitter could put OUT before IN.
    if (!options.dayStart.isValid() || options.jitterMinutes < 0 || options.workMinutes <= 2 * options.jitterMinutes)
        throw std::invalid_argument("the working day must be longer than twice the jitter");
    const int start = QTime(0, 0).secsTo(options.dayStart);
    // Worked through for the defaults: 28800 - 1200 = 27600 is not negative, and 28800 + 560 * 60
    // = 62400 is below 86400. The earliest IN is 07:40 and the latest OUT is 17:20.
    if (start - options.jitterMinutes * 60 < 0
        || start + (options.workMinutes + options.jitterMinutes) * 60 >= 24 * 3600)
        throw std::invalid_argument("the working day must stay within the day");
    if (options.absencePercent < 0 || options.absencePercent > 100)
        throw std::invalid_argument("absencePercent must be 0 to 100");
    // Shift and absence options are checked by syntheticschedule.
    checkScheduleOptions(options);
}

SyntheticCompany fillSyntheticCompany(const SyntheticCompanyOptions &options)
{
    // The check comes first, so options that are rejected write nothing.
    checkSyntheticCompanyOptions(options);
    Draw draw(options.seed);
    // Schedules draw from an engine of their own, so the staff stays the
    // same whether or not schedules are made.
    Draw scheduleDraw(options.seed ^ 0x5bd1e995u);
    SyntheticCompany company;
    // Runs before this function's session and transaction are opened.
    writeDefaultAbsenceKinds(options);

    soci::session sql(getConnectionPool());
    // A cache that holds the whole transaction keeps SQLite from spilling
    // pages to the log over and over; the pooled sessions share it, so the
    // old size comes back afterwards.
    int cacheSize = 0;
    // A negative cache_size counts kibibytes, so -262144 asks for 256 MiB. The current value is
    // read first so it can be put back.
    sql << "PRAGMA cache_size", soci::into(cacheSize);
    sql << "PRAGMA cache_size = -262144";
    {
        // If anything throws before commit, the transaction is rolled back as it goes out of
        // scope, and the mutex is released.
        soci::transaction transaction(sql);
        QMutexLocker lock(DatabaseMutex::instance().mutex());
        company.departmentNames = writeDepartments(sql, options.departments);
        // Schedules and events take employees by index: schedules[i] belongs to employees[i].
        const std::vector<StaffMember> employees = writeEmployees(sql, options, company.departmentNames, draw);
        const std::vector<StaffSchedule> schedules =
            writeSchedules(sql, options, employees, scheduleDraw, company);
        // Events come last because they skip the absent days the schedules recorded.
        company.eventCount = writeEvents(sql, options, employees, schedules, draw);
        transaction.commit();
        // IDs are copied in the order E0001, E0002 and so on.
        for (const StaffMember &employee : employees)
            company.employeeIds.push_back(employee.id);
    }
    // Puts back the cache size read before the transaction.
    sql << "PRAGMA cache_size = " << cacheSize;
    return company;
}

bool createDatabaseFromDefault(const QString &path)
{
    // Returns false without copying when path already exists, and false when the copy fails.
    if (QFile::exists(path) || !QFile::copy(QStringLiteral(KESTRAVION_DEFAULT_DATABASE), path))
        return false;
    // Owner read and write only, so the copy can be written even if the source file is read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // The pool is pointed at the copy only once it exists.
    setDatabasePath(path.toStdString());
    return true;
}
