#pragma once

#include <cstring>
#include <string>

#include <QByteArray>
#include <QList>

// Whole messages typed byte by byte from the wire layout, never made by the
// codec, so that a codec test compares against an independent form. The
// times are UTC; tests that decode them run under TZ=UTC. The fuzz seed
// writer uses the same frames.

namespace frames {

inline QByteArray le32(qint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((quint32(value) >> (8 * i)) & 0xff);
    return bytes;
}

inline QByteArray le64(qint64 value)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((quint64(value) >> (8 * i)) & 0xff);
    return bytes;
}

// A string or blob: int32 byte count, then the bytes.
inline QByteArray sized(const QByteArray &bytes)
{
    return le32(qint32(bytes.size())) + bytes;
}

inline QByteArray text(const char *utf8)
{
    return sized(QByteArray(utf8, qsizetype(std::strlen(utf8))));
}

// "Kestravion" and five NULs, type, reference, sequence, version, broadcast,
// totalLength = 40 + the body's size.
inline QByteArray header(qint32 type, qint32 reference, qint32 sequence, quint8 broadcast,
                         qsizetype bodySize, qint32 version = 1)
{
    return QByteArray("Kestravion\0\0\0\0\0", 15) + le32(type) + le32(reference) + le32(sequence)
        + le32(version) + QByteArray(1, char(broadcast)) + le64(40 + bodySize);
}

inline QByteArray frame(qint32 type, qint32 reference, qint32 sequence, quint8 broadcast,
                        const QByteArray &body)
{
    return header(type, reference, sequence, broadcast, body.size()) + body;
}

// GET_DB_REQUEST, reference 7, sequence 3, version 1, broadcast 0, length 40.
inline QByteArray emptyRequest()
{
    return QByteArray::fromHex("4b657374726176696f6e0000000000" // Kestravion + 5 NUL
                               "01000000"                       // type 1
                               "07000000"                       // reference 7
                               "03000000"                       // sequence 3
                               "01000000"                       // version 1
                               "00"                             // broadcast 0
                               "2800000000000000");             // totalLength 40
}

// GET_DB_REQUEST_NACK with result code 1792 (server busy).
inline QByteArray nackBody() { return le32(1792); }
inline QByteArray nack() { return frame(3, 7, 4, 0, nackBody()); }

// Department 12 "Other": 4 + 4 + 5 = 13 bytes.
inline QByteArray departmentBody() { return le32(12) + text("Other"); }
inline QByteArray department() { return frame(17, 0, 5, 1, departmentBody()); }

inline QByteArray templateBytes() { return QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"); }
inline QByteArray photoBytes() { return QByteArray("\x89PNG\r\n\x1a\n-not-a-real-image", 25); }

// Employee E001 with one right-eye template of 16 bytes and a 25-byte photo;
// each length is written twice. The three parts let tests spoil one of them.
inline QByteArray employeeFields()
{
    return text("E001") + text("Ana") + text("Lima") + text("5e884898da280471")
        + le64(636508800000LL)  // Birthday 1990-03-04 00:00:00
        + le64(1326067200000LL) // StartedDay 2012-01-09 00:00:00
        + le32(1)               // IsActive
        + text("555-0101") + text("") + text("555-0199") + text("ana@example.com")
        + text("1 Main St")
        + le32(4)               // DeptID
        + le32(12)              // AutoID
        + text("aB3dE9")        // Salt
        + le32(1)               // UsePassw
        + le32(0);              // IsWorking
}
// ID 31, EmployeeID, data length, blob, EyeSide 1 (right).
inline QByteArray employeeTemplate()
{
    return le32(31) + text("E001") + le32(16) + sized(templateBytes()) + le32(1);
}
inline QByteArray employeePhoto() { return le32(25) + sized(photoBytes()); }
inline QByteArray employeeBody()
{
    return employeeFields() + le32(1) + employeeTemplate() + employeePhoto();
}
inline QByteArray employee() { return frame(8, 0, 6, 1, employeeBody()); }

// Event 42: IN of E001 at 2014-05-06 08:30:00.
inline QByteArray eventBody()
{
    return le32(42) + le64(1399365000000LL) + le32(0)
        + text("9c1185a5c5e9fc54612808977ee8f548b2258d31")
        + text("E001") + le32(0) + text("Ana Lima") + text("Sales") + le32(1);
}
inline QByteArray event() { return frame(12, 11, 7, 0, eventBody()); }

// Bulletin 5, important and active, aimed at everybody, 2014-05-02 .. 2014-05-31.
inline QByteArray bulletinBody()
{
    return le32(5) + text("Fire drill") + text("Leave by the east stairs.")
        + le64(1398935700000LL) // CreatedDate 2014-05-01 09:15:00
        + le32(1) + le32(1) + le32(0) + le32(0)
        + le64(1398988800000LL) // StartDate 2014-05-02 00:00:00
        + le64(1401580799000LL); // EndDate 2014-05-31 23:59:59
}
inline QByteArray bulletin() { return frame(27, 0, 8, 1, bulletinBody()); }

inline QList<QByteArray> all()
{
    return {emptyRequest(), nack(), department(), employee(), event(), bulletin()};
}

} // namespace frames

// A station's check-in request body: who, IN (0) or OUT (1), the station's
// clock.
inline QByteArray checkInBody(const std::string &employeeId, int eventType, qint64 stationMsecs,
                              int isEdited = 0)
{
    return frames::le32(0) + frames::le64(stationMsecs) + frames::le32(eventType)
        + frames::text("station-hash") + frames::text(employeeId.c_str()) + frames::le32(isEdited)
        + frames::text("Station Name") + frames::text("Station Dept") + frames::le32(1);
}
