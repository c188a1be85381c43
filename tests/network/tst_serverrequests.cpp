/*
 * Runs the server in its own thread over a fresh database for each test, sends it hand-written
 * frames from raw loopback stations, and checks both the replies and the database rows afterwards.
 * init builds the database before the server starts, and cleanup stops the server before the
 * database is dropped. Many tests turn a second connection into a station with a first
 * company-data request. sendMarker then makes the server send something to all stations, which
 * arrives as a DELETE_BULLETIN_CMD. Because that marker comes after anything the request under
 * test caused, the other station getting only the marker shows that nothing else was sent to it.
 */
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QProcess>

#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "clockchangecheckins.h"
#include "fixedwallclock.h"
#include "network/wiretime.h"
#include "scopedtimezone.h"
#include "sentbytes.h"
#include "serverfixture.h"

// What stations get from the server for what they send: raw loopback
// sockets, hand-written frames, the server running in its own thread over a
// real database.

namespace {

// What checkIn prepares before the check-in is sent. The data table stores this as an int, so each
// row casts its value and checkIn compares the fetched int against these enumerators.
enum Setup { NoSetup, EditedInBefore, InBefore, Disabled, Busy, ClockFlagged };

// Joins the counts of employees, departments, bulletins and events with every IsWorking flag into
// one string. Adding or removing any of those rows, or changing anyone's working state, changes
// the result.
std::string rowsFingerprint()
{
    return textOf("select (select count(*) from Employees) || '/' || (select count(*) from Departments) || '/' "
                  "|| (select count(*) from Bulletins) || '/' || (select count(*) from Events) || '/' "
                  "|| (select group_concat(IsWorking) from Employees)");
}

// Wall-clock milliseconds, which the tests compare against server times with a 2000 ms tolerance.
qint64 nowMsecs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

class ServerRequestsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void companyDataAndServerTime();
    void busyServerRefusesCompanyData();
    void companyDataFollowsAnotherProgramsWrites();
    void checkIn_data();
    void checkIn();
    void checkInsThroughAClockChange_data();
    void checkInsThroughAClockChange();
    void noOperationComesBackToItsSender();
    void sideMessagesChangeNothing_data();
    void sideMessagesChangeNothing();
    void malformedInput_data();
    void malformedInput();
    void overTheLimit();
    void connectionBeyondTheWaitingCapPushesOutTheOldest();

private:
    // Owns the database file, so it must outlive the server that reads it; cleanup resets the
    // server first.
    std::unique_ptr<ServerPc> m_pc;
    std::unique_ptr<RunningServer> m_server;
};

void ServerRequestsTest::init()
{
    // The database exists before the server starts, so the server opens an already populated file.
    m_pc = std::make_unique<ServerPc>();
    QVERIFY(m_pc->db.isValid());
    m_server = std::make_unique<RunningServer>();
    QVERIFY(m_server->start());
}

void ServerRequestsTest::cleanup()
{
    // Stopping comes before the reset, so the server thread has ended before its object and the
    // database go away.
    QVERIFY(m_server->stop());
    m_server.reset();
    m_pc.reset();
}

void ServerRequestsTest::companyDataAndServerTime()
{
    // An IN (EventType 0) one hour ago makes E0002 working in the company data, which the check
    // below the employee rows relies on.
    execSql("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
            "values(datetime('now', '-1 hour'), 0, 'h-in', 'E0002', 0, 'n', 'd', 1)");

    Station station(m_server->port());
    QVERIFY(station.waitConnected());
    // Both requests go in one write, and the replies are expected in the same order, as messages 0
    // and 1 show.
    station.send(request(GET_DB_REQUEST, 7) + request(GET_SERVER_TIME_REQUEST, 8));
    QVERIFY(station.waitForMessages(2));

    TrackerMessage &company = *station.messages[0];
    QCOMPARE(company.type, GET_DB_REQUEST_ACK);
    QCOMPARE(company.reference, 7);
    QCOMPARE(company.broadcast, quint8(0));

    std::vector<Department> departments;
    std::vector<Employee> employees;
    std::vector<Bulletin> bulletins;
    // Departments, employees and bulletins must be read in this order; unreadSize being 0
    // afterwards shows nothing follows them.
    readVector(company, departments, readDepartment);
    readVector(company, employees, readEmployee);
    readVector(company, bulletins, readBulletin);
    QCOMPARE(company.unreadSize(), 0);

    QStringList departmentRows;
    for (const Department &department : departments)
        departmentRows << QString("%1:%2").arg(department.ID).arg(QString::fromStdString(department.DeptName));
    QCOMPARE(departmentRows.join(',').toStdString(),
             textOf("select group_concat(ID || ':' || DeptName) from "
                    "(select * from Departments order by DeptName)"));

    QStringList employeeRows;
    for (const Employee &employee : employees)
        employeeRows << QString("%1:%2:%3")
                            .arg(QString::fromStdString(employee.EmployeeID))
                            .arg(employee.DeptID)
                            .arg(employee.IsWorking);
    // Each employee's expected IsWorking comes from their latest event that is not in the future,
    // as 1 - EventType. An IN (0) gives 1, an OUT (1) gives 0, and no event gives 0, listed in
    // rowid order.
    QCOMPARE(employeeRows.join(',').toStdString(),
             textOf("select group_concat(row) from (select e.EmployeeID || ':' || e.DeptID || ':' || "
                    "coalesce((select 1 - EventType from Events v where v.EmployeeID = e.EmployeeID "
                    "and v.EventTime <= datetime('now') order by v.EventTime desc limit 1), 0) as row "
                    "from Employees e order by e.rowid)"));
    QVERIFY(employeeRows.contains("E0002:" + QString::number(ServerPc::departmentIdOf("E0002")) + ":1"));

    // Only E0100 may carry the 64-character password digest, two templates and the fixture's
    // photo; every other employee must arrive with an empty Password.
    for (const Employee &employee : employees) {
        if (employee.EmployeeID != "E0100") {
            QVERIFY2(employee.Password.empty(), "a password digest travels only where it is used");
            continue;
        }
        QCOMPARE(employee.Password.size(), size_t(64));
        QCOMPARE(employee.templateCount(), 2);
        // getAvatar is called on a non-const Employee, hence the cast away from the loop's const
        // reference.
        const AvatarData *photo = const_cast<Employee &>(employee).getAvatar(false);
        QCOMPARE(QByteArray(photo->getData(), photo->getLength()), m_pc->photo);
    }

    QStringList bulletinIds;
    for (const Bulletin &bulletin : bulletins)
        bulletinIds << QString::number(bulletin.ID);
    // Only bulletins with Target 0 are expected, ordered active first, then important, then newest
    // start date.
    QCOMPARE(bulletinIds.join(',').toStdString(),
             textOf("select group_concat(ID) from (select ID from Bulletins where Target = 0 "
                    "order by IsActive desc, IsImportant desc, StartDate desc)"));

    TrackerMessage &time = *station.messages[1];
    QCOMPARE(time.type, GET_SERVER_TIME_ACK);
    QCOMPARE(time.reference, 8);
    QCOMPARE(time.broadcast, quint8(0));
    qint64 serverMsecs = 0;
    time.readInt64(&serverMsecs);
    // The server's clock must be within two seconds of this process's clock.
    QVERIFY(qAbs(serverMsecs - nowMsecs()) < 2000);
}

void ServerRequestsTest::busyServerRefusesCompanyData()
{
    Station station(m_server->port());
    QVERIFY(station.waitConnected());
    // The guard is made after connecting but before sending, so the request arrives while the
    // server is busy.
    ServerBusyGuard busy;
    station.send(request(GET_DB_REQUEST, 7));
    QVERIFY(station.waitForMessages(1));
    // Bytes 15 to 22 hold the reply's type and then its reference as little-endian 32-bit values,
    // and the body after the first 40 bytes holds the refusal code.
    QCOMPARE(sentBytes(station.last()).mid(15, 8), frames::le32(GET_DB_REQUEST_NACK) + frames::le32(7));
    QCOMPARE(sentBytes(station.last()).mid(40), frames::le32(1792));
}

namespace {

// E0100 as the company data that a station asks for with reference gives it.
Employee companyEmployee(Station &station, qint32 reference)
{
    // Returns a default Employee, whose Password is empty, when there is no reply or it is not an
    // ACK. The callers' comparisons then fail instead of reading a missing message.
    station.send(request(GET_DB_REQUEST, reference));
    TrackerMessage *company = station.waitForReply(reference);
    Employee found;
    if (!company || company->type != GET_DB_REQUEST_ACK)
        return found;
    std::vector<Department> departments;
    std::vector<Employee> employees;
    // Departments are read only to step past them to the employee vector.
    readVector(*company, departments, readDepartment);
    readVector(*company, employees, readEmployee);
    for (Employee &employee : employees) {
        if (employee.EmployeeID == "E0100")
            found = employee;
    }
    return found;
}

} // namespace

void ServerRequestsTest::companyDataFollowsAnotherProgramsWrites()
{
    Station station(m_server->port());
    QVERIFY(station.waitConnected());
    const Employee before = companyEmployee(station, 1);
    QCOMPARE(before.Password.size(), size_t(64));
    QCOMPARE(before.FirstName, std::string("Iris"));
    // A check-in stored by the server itself in between.
    execSql("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, IsActive) "
            "values(datetime('now', '-1 hour'), 0, 'h-own', 'E0002', 0, 'n', 'd', 1)");
    // A write that touches only Events leaves the digest served for E0100 unchanged.
    QCOMPARE(companyEmployee(station, 2).Password, before.Password);

    // The sqlite3 shell changes the password and the name on the same file.
    const std::string digest(64, 'c');
    QProcess shell;
    // The sqlite3 shell is a separate process writing the same file. .timeout 5000 makes it wait
    // up to five seconds on a lock held by the server instead of failing straight away.
    shell.start("sqlite3", {"-cmd", ".timeout 5000", m_pc->db.filePath(),
                            QString::fromStdString("update Employees set Password = '" + digest
                                                   + "', FirstName = 'Renamed' where EmployeeID = 'E0100'")});
    QVERIFY(shell.waitForFinished(WAIT_MS));
    QCOMPARE(shell.exitCode(), 0);

    // The shell's new values must reach both the connection that already asked before and a
    // connection that is new.
    const Employee after = companyEmployee(station, 3);
    QCOMPARE(after.Password, digest);
    QCOMPARE(after.FirstName, std::string("Renamed"));
    Station another(m_server->port());
    QVERIFY(another.waitConnected());
    QCOMPARE(companyEmployee(another, 4).Password, digest);
}

void ServerRequestsTest::checkIn_data()
{
    // setup holds a Setup value, replyType the expected ACK or NACK, code the refusal expected in
    // a NACK's body, and isEdited the flag expected on a stored event.
    QTest::addColumn<QByteArray>("employeeId");
    QTest::addColumn<int>("eventType");
    QTest::addColumn<int>("setup");
    QTest::addColumn<int>("replyType");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("isEdited");

    const qint32 ack = ADD_ATTENDANCE_REQUEST_ACK;
    const qint32 nack = ADD_ATTENDANCE_REQUEST_NACK;
    // The station's time is sent an hour behind, yet the stored and answered times must be the
    // server's now, as the checks after the ACK show.
    QTest::newRow("IN, station an hour off") << QByteArray("E0001") << 0 << int(NoSetup) << ack << 0 << 0;
    QTest::newRow("OUT after an edited IN") << QByteArray("E0002") << 1 << int(EditedInBefore) << ack << 0 << 1;
    QTest::newRow("OUT after a plain IN") << QByteArray("E0003") << 1 << int(InBefore) << ack << 0 << 0;
    QTest::newRow("IN twice") << QByteArray("E0003") << 0 << int(InBefore) << nack << 1281 << 0;
    QTest::newRow("OUT twice") << QByteArray("E0004") << 1 << int(NoSetup) << nack << 1281 << 0;
    QTest::newRow("unknown employee") << QByteArray("E9999") << 0 << int(NoSetup) << nack << 769 << 0;
    QTest::newRow("disabled employee") << QByteArray("E0005") << 0 << int(Disabled) << nack << 790 << 0;
    QTest::newRow("server busy") << QByteArray("E0001") << 0 << int(Busy) << nack << 1792 << 0;
    QTest::newRow("clock flagged") << QByteArray("E0001") << 0 << int(ClockFlagged) << nack << 1793 << 0;
    QTest::newRow("type neither IN nor OUT") << QByteArray("E0001") << 5 << int(NoSetup) << nack << 2 << 0;
}

void ServerRequestsTest::checkIn()
{
    QFETCH(QByteArray, employeeId);
    QFETCH(int, eventType);
    QFETCH(int, setup);
    QFETCH(int, replyType);
    QFETCH(int, code);
    QFETCH(int, isEdited);
    // Stored times are UTC whatever the server's zone.
    ScopedTimeZone zone("America/New_York");
    const std::string id = employeeId.toStdString();

    // The earlier IN is ten minutes old, and its IsEdited value depends on which of the two setups
    // this row uses.
    if (setup == EditedInBefore || setup == InBefore) {
        execSql("insert into Events(EventTime, EventType, Hash, EmployeeID, IsEdited, EmployeeName, DeptName, "
                "IsActive) values(datetime('now', '-10 minutes'), 0, 'earlier-in', '" + id + "', "
                + (setup == EditedInBefore ? "1" : "0") + ", 'n', 'd', 1)");
    }
    if (setup == Disabled)
        execSql("update Employees set IsActive = 0 where EmployeeID = '" + id + "'");
    // The guard exists only for the Busy row and lasts until the test returns, so the check-in
    // below meets a busy server.
    std::unique_ptr<ServerBusyGuard> busy(setup == Busy ? new ServerBusyGuard : nullptr);
    // Set before any station connects, so the check-in of the ClockFlagged row meets it.
    if (setup == ClockFlagged)
        resultApp = 5000;
    const int eventsBefore = intOf("select count(*) from Events");

    Station checkingIn(m_server->port());
    Station other(m_server->port());
    QVERIFY(checkingIn.waitConnected());
    QVERIFY(other.waitConnected());
    // Both are stations before the check-in is sent.
    checkingIn.send(request(GET_DB_REQUEST, 1));
    // Both connections become stations first, so the other one is sent what is broadcast and the
    // marker.
    other.send(request(GET_DB_REQUEST, 1));
    QVERIFY(checkingIn.waitForMessages(1));
    QVERIFY(other.waitForMessages(1));

    // Reference 11 identifies the reply; the event time is nowMsecs minus 3600000 ms, one hour
    // earlier.
    checkingIn.send(request(ADD_ATTENDANCE_REQUEST, 11, checkInBody(id, eventType, nowMsecs() - 3600 * 1000, 1)));
    TrackerMessage *replyFound = checkingIn.waitForReply(11);
    QVERIFY(replyFound);
    TrackerMessage &reply = *replyFound;
    QCOMPARE(reply.type, replyType);
    QCOMPARE(reply.reference, 11);
    QCOMPARE(reply.broadcast, quint8(0));

    // A refusal carries the row's code, stores no event, and sends the other station nothing but
    // the marker, its second message after the company data.
    if (replyType == ADD_ATTENDANCE_REQUEST_NACK) {
        std::int32_t refusal = 0;
        reply.readInt32(&refusal);
        QCOMPARE(refusal, code);
        QCOMPARE(intOf("select count(*) from Events"), eventsBefore);
        sendMarker(m_server->server());
        QVERIFY(other.waitForMessages(2));
        QCOMPARE(other.last().type, DELETE_BULLETIN_CMD);
        return;
    }

    // An ACK body holds the stored event, then the bulletins, then three hour totals, with nothing
    // after them.
    AttendanceEvent stored;
    readAttendanceEvent(reply, stored);
    QCOMPARE(intOf("select count(*) from Events"), eventsBefore + 1);
    const std::string row = "from Events where ID = " + std::to_string(stored.ID);
    QCOMPARE(textOf("select Hash " + row), stored.Hash);
    QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(QString::fromStdString(stored.Hash)).hasMatch());
    // The stored name is FirstName and LastName joined by a space. DeptName is the department's
    // name, or 'Other' when the DeptID matches no department. IsActive is 1.
    QCOMPARE(textOf("select EmployeeID || '|' || EventType || '|' || IsEdited || '|' || EmployeeName || '|' || "
                    "DeptName || '|' || IsActive " + row),
             id + "|" + std::to_string(eventType) + "|" + std::to_string(isEdited) + "|"
                 + textOf("select FirstName || ' ' || LastName from Employees where EmployeeID = '" + id + "'")
                 + "|"
                 + textOf("select coalesce((select DeptName from Departments d where d.ID = e.DeptID), 'Other') "
                          "from Employees e where EmployeeID = '" + id + "'")
                 + "|1");
    // strftime('%s') gives the stored UTC seconds, which must lie within two seconds of now and
    // not an hour back as sent. The time in the reply is held to the same bound.
    const qint64 storedUtcSecs = intOf("select strftime('%s', EventTime) " + row);
    QVERIFY(qAbs(storedUtcSecs * 1000 - nowMsecs()) < 2000);
    QVERIFY(qAbs(tmToUtcMsecs(stored.EventTime) - nowMsecs()) < 2000);
    // IsWorking becomes 1 after an IN and 0 after an OUT.
    QCOMPARE(intOf("select IsWorking from Employees where EmployeeID = '" + id + "'"), eventType == 0 ? 1 : 0);

    std::vector<Bulletin> bulletins;
    readVector(reply, bulletins, readBulletin);
    QStringList titles;
    for (const Bulletin &bulletin : bulletins)
        titles << QString::fromStdString(bulletin.Title);
    titles.sort();
    // An IN's reply carries the two bulletins titled here, compared after sorting, and an OUT's
    // reply carries none.
    const QStringList expectedTitles = eventType == 0 ? QStringList{"For a department", "For one"} : QStringList();
    QCOMPARE(titles, expectedTitles);
    // The three totals are read only to reach the end of the body; checkInsThroughAClockChange
    // checks their values.
    float hours[3];
    for (float &total : hours)
        reply.readFloat(&total);
    QCOMPARE(reply.unreadSize(), 0);

    // The other station gets the check-in as an ADD_ATTENDANCE_CMD marked broadcast 1, whose body
    // is the employee ID text followed by the event type.
    QVERIFY(other.waitForMessages(2));
    TrackerMessage &command = other.last();
    QCOMPARE(command.type, ADD_ATTENDANCE_CMD);
    QCOMPARE(command.broadcast, quint8(1));
    QCOMPARE(sentBytes(command).mid(40), frames::text(id.c_str()) + frames::le32(eventType));
}

void ServerRequestsTest::checkInsThroughAClockChange_data()
{
    // The zone, in, out and worked rows come from the shared clock-change helper.
    addClockChangeCheckInRows();
}

// A clock run through a daylight-saving change: each check-in is stored as
// the UTC of the instant it was taken at and goes back to the station as that
// instant, the two are stored in their order, and the working state agrees
// with the last event. The OUT's reply holds the pair's hours as today's,
// this week's and this month's.
void ServerRequestsTest::checkInsThroughAClockChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(int, worked);
    ScopedTimeZone scoped(zone.constData());
    // Only the pair sent here may count toward the hours and the working state, so E0001's earlier
    // events are removed.
    execSql("delete from Events where EmployeeID = 'E0001'");
    FixedWallClock clock(in);

    Station station(m_server->port());
    QVERIFY(station.waitConnected());
    struct Answer
    {
        AttendanceEvent event;
        QList<float> hours;
    };
    // Returns an Answer with an empty hours list when a reply is missing or refused, so the
    // comparisons after it fail.
    const auto checkIn = [&](int type, qint32 reference) {
        station.send(request(ADD_ATTENDANCE_REQUEST, reference, checkInBody("E0001", type, nowMsecs())));
        TrackerMessage *reply = station.waitForReply(reference);
        Answer answer;
        if (!reply || reply->type != ADD_ATTENDANCE_REQUEST_ACK)
            return answer;
        readAttendanceEvent(*reply, answer.event);
        std::vector<Bulletin> bulletins;
        readVector(*reply, bulletins, readBulletin);
        for (int period = 0; period < 3; ++period) {
            float hours = -1;
            reply->readFloat(&hours);
            answer.hours << hours;
        }
        return answer;
    };
    const AttendanceEvent answeredIn = checkIn(0, 21).event;
    // The fixed clock moves to the OUT instant before the OUT is sent.
    clock.set(out);
    const Answer outAnswer = checkIn(1, 22);
    const AttendanceEvent &answeredOut = outAnswer.event;
    QCOMPARE(answeredIn.EventType, 0);
    QCOMPARE(answeredOut.EventType, 1);
    // worked is in hundredths of an hour, so worked 150 expects 1.5 for each of the three periods.
    QCOMPARE(outAnswer.hours, QList<float>(3, float(worked) / 100));
    QCOMPARE(tmToUtcMsecs(answeredIn.EventTime), in.toMSecsSinceEpoch());
    QCOMPARE(tmToUtcMsecs(answeredOut.EventTime), out.toMSecsSinceEpoch());

    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const std::string stored = textOf("select group_concat(EventTime || '/' || EventType) from (select * from "
                                      "Events where EmployeeID = 'E0001' order by EventTime)");
    // The stored EventTime strings, ordered by time, must equal in and out formatted the same way,
    // each followed by its type.
    QCOMPARE(QString::fromStdString(stored), in.toString(format) + "/0," + out.toString(format) + "/1");
    QCOMPARE(intOf("select IsWorking from Employees where EmployeeID = 'E0001'"), 0);
}

void ServerRequestsTest::noOperationComesBackToItsSender()
{
    Station sender(m_server->port());
    Station other(m_server->port());
    QVERIFY(sender.waitConnected());
    QVERIFY(other.waitConnected());
    // The other is a station, which is sent what goes to all.
    other.send(request(GET_DB_REQUEST, 1));
    // After the company data the other station is cleared, so the marker has to be its only
    // message.
    QVERIFY(other.waitForMessages(1));
    other.messages.clear();
    // The request is sent with broadcast 1 and a text body. The echo has to return to the sender
    // alone, which the marker check shows.
    const QByteArray noOperation = request(NO_OPERATION, 5, frames::text("anything"), 1);
    sender.send(noOperation);
    QVERIFY(sender.waitForMessages(1));
    QByteArray expected = noOperation;
    // Byte 31 is zeroed in the expected copy, and the four bytes at 23 are left out on both sides.
    // Everything else in the echo must equal the request.
    expected[31] = 0;
    QCOMPARE(sentBytes(sender.last()).remove(23, 4), expected.remove(23, 4));

    sendMarker(m_server->server());
    QVERIFY(other.waitForMessages(1));
    QCOMPARE(other.last().type, DELETE_BULLETIN_CMD);
}

void ServerRequestsTest::sideMessagesChangeNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("body");

    const QByteArray employee = frames::text("E0001");
    const QByteArray bulletinId = frames::le32(1);
    // Each type gets a body shaped like its usual content, and 99 stands for a type with no
    // handling.
    const QList<QPair<int, QByteArray>> rows = {
        {GET_DB_REQUEST_ACK, frames::le32(0) + frames::le32(0) + frames::le32(0)},
        {GET_DB_REQUEST_NACK, frames::le32(1792)},
        {ADD_EMPLOYEE_EVENT, employee},
        {EDIT_EMPLOYEE_EVENT, employee},
        {DELETE_EMPLOYEE_EVENT, {}},
        {ADD_EMPLOYEE_CMD, frames::employeeBody()},
        {EDIT_EMPLOYEE_CMD, frames::employeeBody()},
        {DELETE_EMPLOYEE_CMD, frames::le32(1) + employee},
        {ADD_ATTENDANCE_EVENT, frames::text("hash")},
        {ADD_ATTENDANCE_REQUEST_ACK, frames::eventBody()},
        {ADD_ATTENDANCE_REQUEST_NACK, frames::le32(1)},
        {ADD_ATTENDANCE_CMD, employee + frames::le32(0)},
        {ADD_DEPARTMENT_EVENT, frames::text("Department 1")},
        {ADD_DEPARTMENT_CMD, frames::departmentBody()},
        {DELETE_DEPARTMENT_EVENT, {}},
        {DELETE_DEPARTMENT_CMD, frames::le32(1) + frames::text("Department 1")},
        {EDIT_ATTENDANCE_CMD, employee + frames::le32(0)},
        {DELETE_ATTENDANCE_CMD, employee + frames::le32(0)},
        {GET_SERVER_TIME_ACK, frames::le64(0)},
        {ADD_BULLETIN_EVENT, bulletinId},
        {EDIT_BULLETIN_EVENT, bulletinId},
        {DELETE_BULLETIN_EVENT, {}},
        {ADD_BULLETIN_CMD, frames::bulletinBody()},
        {EDIT_BULLETIN_CMD, frames::bulletinBody()},
        {DELETE_BULLETIN_CMD, frames::le32(1) + bulletinId},
        {CHANGE_SERVER_TIME_EVENT, {}},
        {CHANGE_SERVER_TIME_CMD, frames::le64(0)},
        {CHANGE_SERVER_DB_CMD, frames::le32(0) + frames::le32(0) + frames::le32(0)},
        {TOO_MANY_CONNECTIONS_REQUEST, {}},
        {TOO_MANY_CONNECTIONS_NACK, {}},
        {99, {}},
    };
    // Rows are named by their type number, for example "type 99".
    for (const auto &row : rows)
        QTest::addRow("type %d", row.first) << row.first << row.second;
}

void ServerRequestsTest::sideMessagesChangeNothing()
{
    QFETCH(int, type);
    QFETCH(QByteArray, body);
    const std::string rowsBefore = rowsFingerprint();

    Station sender(m_server->port());
    Station other(m_server->port());
    QVERIFY(sender.waitConnected());
    QVERIFY(other.waitConnected());
    other.send(request(GET_DB_REQUEST, 1));
    QVERIFY(other.waitForMessages(1));
    other.messages.clear();
    // Each side message is sent twice, with broadcast 0 and with broadcast 1, both under reference
    // 3.
    for (quint8 broadcast : {0, 1})
        sender.send(request(type, 3, body, broadcast));
    // The worker answers in order: the echo comes after whatever the side
    // message caused.
    sender.send(request(NO_OPERATION, 4));
    // Exactly one message, the echo of reference 4, shows that neither side message brought the
    // sender a reply.
    QVERIFY(sender.waitForMessages(1));
    QCOMPARE(sender.messages.size(), size_t(1));
    QCOMPARE(sender.last().type, NO_OPERATION);

    sendMarker(m_server->server());
    QVERIFY(other.waitForMessages(1));
    // The other station gets only the marker, and the fingerprint shows no employee, department,
    // bulletin or event row changed.
    QCOMPARE(other.messages.size(), size_t(1));
    QCOMPARE(other.last().type, DELETE_BULLETIN_CMD);
    QCOMPARE(rowsFingerprint(), rowsBefore);
}

void ServerRequestsTest::malformedInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("nackCode");

    // Byte 9 is overwritten in wrongName. The 8 bytes at offset 32 become 64 << 20 (67108864) in
    // oversized and 12 in tooShort. eventCut keeps only the first 30 bytes of the check-in body.
    QByteArray wrongName = request(GET_DB_REQUEST, 3);
    wrongName[9] = 'q';
    QByteArray oversized = request(GET_DB_REQUEST, 3);
    oversized.replace(32, 8, frames::le64(qint64(64) << 20));
    QByteArray tooShort = request(GET_DB_REQUEST, 3);
    tooShort.replace(32, 8, frames::le64(12));
    const QByteArray eventCut = request(ADD_ATTENDANCE_REQUEST, 3, checkInBody("E0001", 0, nowMsecs()).left(30));

    // A truncated message leaves the connection open and silent; the three header faults must
    // close it. A check-in body cut short is answered with code 7.
    QTest::newRow("truncated") << request(GET_DB_REQUEST, 3, QByteArray(100, 'x')).left(70) << false << 0;
    QTest::newRow("oversized totalLength") << oversized << true << 0;
    QTest::newRow("totalLength below a header") << tooShort << true << 0;
    QTest::newRow("wrong name") << wrongName << true << 0;
    QTest::newRow("unknown type") << request(77, 3, QByteArray(10, 'x')) << false << 0;
    QTest::newRow("check-in body cut short") << eventCut << false << 7;
}

void ServerRequestsTest::malformedInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, closed);
    QFETCH(int, nackCode);
    const int eventsBefore = intOf("select count(*) from Events");

    Station bad(m_server->port());
    Station good(m_server->port());
    QVERIFY(bad.waitConnected());
    QVERIFY(good.waitConnected());
    bad.send(bytes);
    // A nonzero nackCode expects a single ADD_ATTENDANCE_REQUEST_NACK carrying that code in the
    // body after the first 40 bytes.
    if (nackCode != 0) {
        QVERIFY(bad.waitForMessages(1));
        QCOMPARE(bad.last().type, ADD_ATTENDANCE_REQUEST_NACK);
        QCOMPARE(sentBytes(bad.last()).mid(40), frames::le32(nackCode));
    }
    if (closed)
        QVERIFY(bad.waitDisconnected());

    // Whatever happened to the bad connection, another one is still served. No event may be stored
    // in any row.
    good.send(request(GET_SERVER_TIME_REQUEST, 9));
    QVERIFY(good.waitForMessages(1));
    QCOMPARE(good.last().type, GET_SERVER_TIME_ACK);
    if (!closed && nackCode == 0) {
        QCOMPARE(bad.messages.size(), size_t(0));
        QCOMPARE(bad.socket.state(), QAbstractSocket::ConnectedState);
    }
    QCOMPARE(intOf("select count(*) from Events"), eventsBefore);
}

void ServerRequestsTest::overTheLimit()
{
    std::vector<std::unique_ptr<Station>> stations;
    // A QVERIFY inside this lambda only returns from the lambda, which is why the loop below is
    // followed by a currentTestFailed check.
    auto connectStation = [&] {
        stations.push_back(std::make_unique<Station>(m_server->port()));
        Station &station = *stations.back();
        QVERIFY(station.waitConnected());
        // A station from its first company-data request.
        station.send(request(GET_DB_REQUEST, 1));
        QVERIFY(station.waitForMessages(1));
    };
    for (int i = 0; i < TrackerServer::MAX_CONNECTIONS; ++i)
        connectStation();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(stations.back()->last().type, GET_DB_REQUEST_ACK);

    // The connection past MAX_CONNECTIONS gets exactly one reply, a bare header matching
    // frames::header for TOO_MANY_CONNECTIONS_NACK with the reply's own sequence.
    connectStation();
    Station &over = *stations.back();
    QCOMPARE(over.last().type, TOO_MANY_CONNECTIONS_NACK);
    TrackerMessage &reply = over.last();
    QCOMPARE(sentBytes(reply), frames::header(TOO_MANY_CONNECTIONS_NACK, 1, reply.sequence, 0, 0));
    // Told once, then closed: the station tries again on its reconnect tick.
    QVERIFY(over.waitDisconnected());

    // Every station holding a slot gets the marker as its second message, while the refused one
    // keeps only its NACK.
    sendMarker(m_server->server());
    for (int i = 0; i < TrackerServer::MAX_CONNECTIONS; ++i) {
        QVERIFY(stations[size_t(i)]->waitForMessages(2));
        QCOMPARE(stations[size_t(i)]->last().type, DELETE_BULLETIN_CMD);
    }
    QCOMPARE(over.messages.size(), size_t(1));

    // Nor is any request of a connection that holds no slot while none is
    // free, nor one that arrives with it.
    const int eventsBefore = intOf("select count(*) from Events");
    // The check-in and the company request go in one write. The one NACK carries reference 8 from
    // the first of them, and no event is stored.
    stations.push_back(std::make_unique<Station>(m_server->port()));
    Station &eager = *stations.back();
    QVERIFY(eager.waitConnected());
    eager.send(request(ADD_ATTENDANCE_REQUEST, 8, checkInBody("E0001", 0, nowMsecs())) + request(GET_DB_REQUEST, 9));
    QVERIFY(eager.waitDisconnected());
    QCOMPARE(eager.messages.size(), size_t(1));
    QCOMPARE(eager.last().type, TOO_MANY_CONNECTIONS_NACK);
    QCOMPARE(eager.last().reference, 8);
    QCOMPARE(intOf("select count(*) from Events"), eventsBefore);

    // An over-limit connection that says nothing holds no slot: once one of
    // the first twenty leaves, the next station is served.
    Station silent(m_server->port());
    // The silent connection is listed, bringing the count to MAX_CONNECTIONS + 1. Both counts are
    // read on the server's thread through inServerThread.
    QVERIFY(silent.waitConnected());
    TrackerServer *server = m_server->server();
    QVERIFY(QTest::qWaitFor([&] {
        int count = 0;
        inServerThread(server, [&] { count = server->connectionCount(); });
        return count == TrackerServer::MAX_CONNECTIONS + 1;
    }, WAIT_MS));
    // After one station leaves, servedCount drops to MAX_CONNECTIONS - 1, and a new station then
    // gets company data.
    stations.front()->socket.disconnectFromHost();
    QVERIFY(QTest::qWaitFor([&] {
        int count = 0;
        inServerThread(server, [&] { count = server->servedCount(); });
        return count == TrackerServer::MAX_CONNECTIONS - 1;
    }, WAIT_MS));
    connectStation();
    QCOMPARE(stations.back()->last().type, GET_DB_REQUEST_ACK);
}

void ServerRequestsTest::connectionBeyondTheWaitingCapPushesOutTheOldest()
{
    // Stations in all slots but one, and connections that have not asked for
    // the company data up to the cap of those that wait.
    std::vector<std::unique_ptr<Station>> stations;
    // MAX_CONNECTIONS - 1 stations leave one slot free.
    for (int i = 0; i < TrackerServer::MAX_CONNECTIONS - 1; ++i) {
        stations.push_back(std::make_unique<Station>(m_server->port()));
        QVERIFY(stations.back()->waitConnected());
        stations.back()->send(request(GET_DB_REQUEST, 1));
        QVERIFY(stations.back()->waitForMessages(1));
    }
    std::vector<std::unique_ptr<Station>> waiting;
    // HARD_CONNECTION_CAP connections never ask for company data, so all of them wait.
    for (int i = 0; i < TrackerServer::HARD_CONNECTION_CAP; ++i) {
        waiting.push_back(std::make_unique<Station>(m_server->port()));
        QVERIFY(waiting.back()->waitConnected());
    }
    TrackerServer *server = m_server->server();
    const auto listed = [&] {
        int count = 0;
        inServerThread(server, [&] { count = server->connectionCount(); });
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(listed(), TrackerServer::MAX_CONNECTIONS - 1 + TrackerServer::HARD_CONNECTION_CAP,
                              WAIT_MS);

    // One more gets in, and the one that has waited longest goes.
    Station beyond(m_server->port());
    // The extra connection pushes out the first waiting one, which is closed without any message.
    // It then gets the free slot, while every other waiting connection stays connected.
    QVERIFY(beyond.waitConnected());
    QVERIFY(waiting.front()->waitDisconnected());
    QCOMPARE(waiting.front()->messages.size(), size_t(0));
    beyond.send(request(GET_DB_REQUEST, 2));
    QVERIFY(beyond.waitForMessages(1));
    QCOMPARE(beyond.last().type, GET_DB_REQUEST_ACK);
    for (size_t i = 1; i < waiting.size(); ++i)
        QCOMPARE(waiting[i]->socket.state(), QAbstractSocket::ConnectedState);

    // A station that held a slot throughout is still answered; its time reply is its second
    // message, after the company data.
    stations.front()->send(request(GET_SERVER_TIME_REQUEST, 2));
    QVERIFY(stations.front()->waitForMessages(2));
    QCOMPARE(stations.front()->last().type, GET_SERVER_TIME_ACK);
}

QTEST_GUILESS_MAIN(ServerRequestsTest)
#include "tst_serverrequests.moc"
