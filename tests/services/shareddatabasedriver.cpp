// A second process on a test's database file, started by tst_shareddatabase.
//
//     shareddatabasedriver checkin <database> <employees> <calls> <seed>
//         Prints "ready", waits for a line on stdin, then checks in calls
//         times, each time one of the employees E1..E<employees> with the type
//         opposite to the last event it reads and a time one or two seconds
//         after it, as a station would. Prints "code <code> <count>" for every
//         result code met (0 for stored), "sqlite <code> <count>" for the
//         SQLite codes behind storage failures, then "done".
//
//     shareddatabasedriver hold <database> <milliseconds>
//         Another program writing to the file: begins a write transaction on
//         a plain SQLite connection, inserts an event, prints "locked", and
//         rolls back after the milliseconds, or with 0 when a line arrives
//         on stdin. Then prints "released".
//
// Exits with 0 when it could do its part, 1 otherwise (the reason on stderr).

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/timehelpers.h"
#include "services/datainterfaces.h"
#include "storage/connectionpool.h"
#include "storage/dberrors.h"
#include "storage/eventstorage.h"

namespace {

int fail(const std::string &reason)
{
    std::cerr << reason << std::endl;
    return 1;
}

void waitForLine()
{
    std::string line;
    std::getline(std::cin, line);
}

int checkIn(const std::string &database, int employees, int calls, unsigned seed)
{
    setDatabasePath(database);
    setModeHelper(APP_MODE_SERVER);
    setMode(APP_MODE_SERVER);
    const struct tm start = qDateTimeToTm(QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
    std::mt19937 random(seed);
    std::map<unsigned, int> codes;
    std::map<int, int> sqliteCodes;

    std::cout << "ready" << std::endl;
    waitForLine();
    for (int call = 0; call < calls; ++call) {
        const std::string employeeId = std::string("E").append(std::to_string(1 + random() % unsigned(employees)));
        try {
            AttendanceEvent last;
            selectLastEventOfEmployee(employeeId, &last);
            AttendanceEvent event;
            event.EmployeeID = employeeId;
            event.EmployeeName = "Name " + employeeId;
            event.DeptName = "Dept";
            event.IsActive = 1;
            const bool afterIn = last.ID > 0 && last.EventType == VKR_EVENT_IN;
            event.EventType = afterIn ? VKR_EVENT_OUT : VKR_EVENT_IN;
            event.EventTime = last.ID > 0 ? addSecsToTm(last.EventTime, 1 + int(random() % 2)) : start;
            eventDB->addEventCheckingLast(&event);
            ++codes[VKR_OK];
        } catch (const DbFailure &failure) {
            ++codes[failure.getCode()];
            ++sqliteCodes[failure.sqliteCode()];
        } catch (const RetExcept &refusal) {
            ++codes[refusal.getCode()];
        }
    }
    for (const auto &[code, count] : codes)
        std::cout << "code " << code << ' ' << count << '\n';
    for (const auto &[code, count] : sqliteCodes)
        std::cout << "sqlite " << code << ' ' << count << '\n';
    std::cout << "done" << std::endl;
    closeAllSessions();
    return 0;
}

int hold(const std::string &database, int milliseconds)
{
    sqlite3 *connection = nullptr;
    if (sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return fail("cannot open " + database);
    }
    const char *write = "BEGIN IMMEDIATE; "
                        "insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, "
                        "DeptName, IsActive) values('2024-03-04 07:00:00', 0, 'held', 'HOLDER', 0, 'Holder', "
                        "'Dept', 1);";
    if (sqlite3_exec(connection, write, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(connection);
        sqlite3_close(connection);
        return fail("cannot take the write lock: " + reason);
    }
    std::cout << "locked" << std::endl;
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    else
        waitForLine();
    sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    std::cout << "released" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 6 && arguments[1] == "checkin")
        return checkIn(arguments[2].toStdString(), arguments[3].toInt(), arguments[4].toInt(),
                       arguments[5].toUInt());
    if (arguments.size() == 4 && arguments[1] == "hold")
        return hold(arguments[2].toStdString(), arguments[3].toInt());
    return fail("usage: shareddatabasedriver checkin <database> <employees> <calls> <seed> | "
                "hold <database> <milliseconds>");
}
