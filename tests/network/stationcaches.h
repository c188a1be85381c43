/*
 * Builds client-mode station state and the byte bodies of server replies for the tests. fillCaches
 * puts the station in client mode, empties its client caches, then fills departments, employees
 * and bulletins. The summary functions read those caches back in cache order, so a test can
 * compare them after the station's messages change them. The body builders join frames::le32, le64
 * and text pieces into reply layouts, and ackBody appends a bulletin list and three floats to a
 * stored event.
 */
#pragma once

#include <QTest>

#include <memory>
#include <string>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "handwrittenframes.h"
#include "iristemplates.h"
#include "network/messagestream.h"
#include "services/applicationmode.h"
#include "services/clientcaches.h"
#include "services/datainterfaces.h"

// A station in client mode with a small company in its caches:
// departments 1 Sales (E1 working, E2) and 2 Ops (E3); bulletins 10 and 11
// for everybody and 12 for E1 alone.
namespace station {

inline Employee employee(const char *id, int deptId, int working)
{
    Employee e;
    e.EmployeeID = id;
    e.FirstName = id;
    e.LastName = "Tester";
    e.DeptID = deptId;
    e.IsWorking = working;
    // Distinct for the three employees fillCaches makes: E1 gives 1*10+1 = 11, E2 gives 10, E3
    // gives 20.
    e.AutoID = deptId * 10 + working;
    e.setTemplates({filledTemplate(1, 0x31, 64)});
    return e;
}

inline Bulletin bulletin(int id, int target)
{
    Bulletin b;
    b.ID = id;
    b.Title = "Bulletin " + std::to_string(id);
    b.IsActive = 1;
    b.Target = target;
    return b;
}

inline void fillCaches()
{
    setModeHelper(APP_MODE_CLIENT);
    setMode(APP_MODE_CLIENT);
    clearClientCaches();
    Department sales;
    sales.ID = 1;
    sales.DeptName = "Sales";
    Department ops;
    ops.ID = 2;
    ops.DeptName = "Ops";
    setDepartmentCache({sales, ops});
    std::vector<Employee> employees;
    employees.push_back(employee("E1", 1, 1));
    employees.push_back(employee("E2", 1, 0));
    employees.push_back(employee("E3", 2, 0));
    setEmployeeCache(std::move(employees));
    setBulletinCache({bulletin(10, AllTarget), bulletin(11, AllTarget), bulletin(12, EmpTarget)});
}

// "E1@1*": ID, department, a star when working; in cache order.
inline QStringList employeeSummary()
{
    QStringList out;
    for (const Employee &e : employeeCache)
        out << QString("%1@%2%3").arg(QString::fromStdString(e.EmployeeID)).arg(e.DeptID).arg(e.IsWorking ? "*" : "");
    return out;
}

inline QStringList departmentSummary()
{
    QStringList out;
    for (const Department &d : departmentCache)
        out << QString::fromStdString(d.DeptName);
    return out;
}

inline QList<int> bulletinSummary()
{
    QList<int> out;
    for (const Bulletin &b : bulletinCache)
        out << b.ID;
    return out;
}

// The message a frame decodes to.
inline TrackerMessage *decode(const QByteArray &frame)
{
    // The caller owns the returned message. The stream is dropped on return, so only the first
    // message a frame decodes to is returned.
    MessageStream stream(MessageStream::SERVER_MESSAGE_CAP);
    stream.append(frame);
    return stream.takeMessage().release();
}

inline QByteArray strings(std::initializer_list<const char *> items)
{
    // A list is a le32 count followed by its items; for example strings({"a", "b"}) is le32(2) +
    // text("a") + text("b").
    QByteArray body = frames::le32(qint32(items.size()));
    for (const char *item : items)
        body += frames::text(item);
    return body;
}

inline QByteArray ints(std::initializer_list<qint32> items)
{
    QByteArray body = frames::le32(qint32(items.size()));
    for (qint32 item : items)
        body += frames::le32(item);
    return body;
}

inline QByteArray floatBytes(float value)
{
    // Copies the float's bits into an int so that le32 writes its IEEE 754 bytes; for example 1.0f
    // is written as 0x3F800000.
    qint32 bits;
    std::memcpy(&bits, &value, 4);
    return frames::le32(bits);
}

// Bulletin id with a target, dates in 2014.
inline QByteArray bulletinBody(qint32 id, qint32 target, const char *title = "Notice")
{
    // The fields follow the reply's order: id, title, text, a le64 millisecond time, four le32
    // values with target third, then two le64 millisecond times.
    return frames::le32(id) + frames::text(title) + frames::text("Text") + frames::le64(1398935700000LL)
        + frames::le32(0) + frames::le32(1) + frames::le32(target) + frames::le32(0)
        + frames::le64(1398988800000LL) + frames::le64(1401580799000LL);
}

// The event the server stored for a check-in of employeeId.
inline QByteArray storedEventBody(const char *employeeId, qint32 type)
{
    // The stored event's fields: id 77, a le64 time, type, hash, employee ID, a 0, name,
    // department name and a final 1.
    return frames::le32(77) + frames::le64(1399365000000LL) + frames::le32(type) + frames::text("stored-hash")
        + frames::text(employeeId) + frames::le32(0) + frames::text("Name") + frames::text("Sales")
        + frames::le32(1);
}

inline QByteArray ackBody(const char *employeeId, qint32 type, const QByteArray &bulletins, float today = 1,
                          float week = 2, float month = 3)
{
    // The default totals 1, 2 and 3 differ, so a test can tell which period each float landed in.
    return storedEventBody(employeeId, type) + bulletins + floatBytes(today) + floatBytes(week)
        + floatBytes(month);
}

} // namespace station
