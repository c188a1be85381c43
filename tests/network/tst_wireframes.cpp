/*
 * Checks the tracker message codec against typed-in frames. Each test parses a frame, checks its
 * header with compareHeader, reads the record field by field and requires every body byte to be
 * consumed. It then builds a reply that copies the received header fields, writes the record into
 * it and compares sentBytes with the original frame, so reading and writing must agree to the
 * byte. Two tests start from a fresh TrackerMessage instead, write into it and read the same
 * message back, so one message serves as both output buffer and read cursor.
 */
#include <QTest>

#include <memory>
#include <vector>


#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "handwrittenframes.h"
#include "network/messagetypes.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"
#include "sentbytes.h"
#include "tmfields.h"

// Decodes messages typed byte by byte from the wire layout, checks every
// field, then encodes the records again and compares the bytes. Runs under
// TZ=UTC, the zone the frames' times are typed in.

namespace {

// Wraps parseMessage so a test needs only one null check: an object that came back with a nonzero
// error is dropped as well.
std::unique_ptr<TrackerMessage> parsed(const QByteArray &frame)
{
    // Starts at -1 so a parse that never sets it still counts as a failure.
    int error = -1;
    std::unique_ptr<TrackerMessage> message(
        TrackerMessage::parseMessage(frame.constData(), int(frame.size()), &error));
    if (message && error != 0)
        message.reset();
    return message;
}

// A message with the header fields of received and an empty body.
std::unique_ptr<TrackerMessage> replyShaped(const TrackerMessage &received)
{
    // Product name, version and lengths are not copied; the byte comparisons in the tests show
    // they still come out as in the received frame.
    auto message = std::make_unique<TrackerMessage>();
    message->type = received.type;
    message->reference = received.reference;
    message->sequence = received.sequence;
    message->broadcast = received.broadcast;
    return message;
}

QByteArray bodyOf(const QByteArray &frame)
{
    // The body is everything after the fixed-size header, whatever total length the frame
    // declares.
    return frame.mid(TrackerMessage::HEADER_SIZE);
}

struct HeaderFields
{
    int type;
    int reference;
    int sequence;
    int broadcast;
    qint64 totalLength;
};

// Also requires that one parse took the whole frame: the received length equals the declared total
// and the message reports itself complete. The product name field is 15 bytes, the name padded
// with zero bytes.
void compareHeader(const TrackerMessage &message, const HeaderFields &expected)
{
    QCOMPARE(QByteArray(message.productName, 15), QByteArray("Kestravion\0\0\0\0\0", 15));
    QCOMPARE(message.type, expected.type);
    QCOMPARE(message.reference, expected.reference);
    QCOMPARE(message.sequence, expected.sequence);
    QCOMPARE(message.version, 1);
    QCOMPARE(int(message.broadcast), expected.broadcast);
    QCOMPARE(message.totalLength, expected.totalLength);
    QCOMPARE(message.receivedLength(), expected.totalLength);
    QVERIFY(message.isComplete());
}

} // namespace

class WireFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyBodyRequest();
    void nackWithCode();
    void department();
    void employeeWithTemplateAndPhoto();
    void employeeWithoutTemplatesEndsWithTwoZeros();
    void attendanceEvent();
    void bulletin();
    void departmentVectors();
};

void WireFramesTest::emptyBodyRequest()
{
    const QByteArray frame = frames::emptyRequest();
    // A bare request is the header alone, 40 bytes, and the parsed total and zero body size below
    // confirm it has no body.
    QCOMPARE(frame.size(), 40);
    auto message = parsed(frame);
    QVERIFY(message);
    compareHeader(*message, {GET_DB_REQUEST, 7, 3, 0, 40});
    QCOMPARE(message->bodySize(), 0);

    auto reply = replyShaped(*message);
    QCOMPARE(sentBytes(*reply), frame);
    // Nothing was written to the reply's body, so its total length stays at the 40-byte header.
    QCOMPARE(reply->totalLength, 40);
}

void WireFramesTest::nackWithCode()
{
    auto message = parsed(frames::nack());
    QVERIFY(message);
    // 44 bytes is the 40-byte header plus one 32-bit code.
    compareHeader(*message, {GET_DB_REQUEST_NACK, 7, 4, 0, 44});
    qint32 code = 0;
    message->readInt32(&code);
    QCOMPARE(code, 1792);
    // Nothing is left unread, so the code is the whole body.
    QCOMPARE(message->unreadSize(), 0);

    auto reply = replyShaped(*message);
    reply->writeInt32(&code);
    QCOMPARE(sentBytes(*reply), frames::nack());
}

void WireFramesTest::department()
{
    // A 13-byte body plus the 40-byte header gives the total of 53 checked below.
    QCOMPARE(frames::departmentBody().size(), 13);
    auto message = parsed(frames::department());
    QVERIFY(message);
    compareHeader(*message, {ADD_DEPARTMENT_CMD, 0, 5, 1, 53});

    Department read;
    readDepartment(*message, read);
    QCOMPARE(read.ID, 12);
    QCOMPARE(read.DeptName, std::string("Other"));
    QCOMPARE(read.Description, std::string());
    QCOMPARE(message->unreadSize(), 0);

    // Writing with a description set still gives the original bytes, so the department body
    // carries only ID and name, as the empty description read above also shows.
    read.Description = "does not travel";
    auto reply = replyShaped(*message);
    writeDepartment(*reply, read);
    QCOMPARE(sentBytes(*reply), frames::department());
}

void WireFramesTest::employeeWithTemplateAndPhoto()
{
    auto message = parsed(frames::employee());
    QVERIFY(message);
    // The total is computed from the body helper rather than typed, so this check follows any
    // change to the employee body.
    compareHeader(*message, {ADD_EMPLOYEE_CMD, 0, 6, 1, 40 + frames::employeeBody().size()});

    Employee employee;
    readEmployee(*message, employee);
    QCOMPARE(message->unreadSize(), 0);
    QCOMPARE(employee.EmployeeID, std::string("E001"));
    QCOMPARE(employee.FirstName, std::string("Ana"));
    QCOMPARE(employee.LastName, std::string("Lima"));
    QCOMPARE(employee.Password, std::string("5e924163d12b8bab"));
    QCOMPARE(tmText(employee.Birthday), QString("1990-03-04 00:00:00"));
    QCOMPARE(employee.Birthday.tm_wday, 6); // Sunday, counted from Monday = 0
    QCOMPARE(tmText(employee.StartedDay), QString("2012-01-09 00:00:00"));
    QCOMPARE(employee.IsActive, 1);
    QCOMPARE(employee.HomePhone, std::string("555-0101"));
    QCOMPARE(employee.CellPhone, std::string());
    QCOMPARE(employee.EmergencyPhone, std::string("555-0199"));
    QCOMPARE(employee.Email, std::string("ana@example.com"));
    QCOMPARE(employee.Address, std::string("1 Main St"));
    QCOMPARE(employee.DeptID, 4);
    QCOMPARE(employee.AutoID, 12);
    QCOMPARE(employee.Salt, std::string("aB3dE9"));
    QCOMPARE(employee.UsePassw, 1);
    QCOMPARE(employee.IsWorking, 0);

    // One iris template and one photo follow the plain fields; both are compared as raw bytes with
    // the pieces the frame was built from.
    std::vector<IrisTemplate> templates;
    employee.getTemplates(&templates);
    QCOMPARE(templates.size(), size_t(1));
    QCOMPARE(templates[0].ID, 31);
    QCOMPARE(templates[0].EmployeeID, std::string("E001"));
    QCOMPARE(templates[0].EyeSide, 1);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(templates[0].data.data), templates[0].data.length),
             frames::templateBytes());
    const AvatarData *photo = employee.getAvatar(false);
    QCOMPARE(QByteArray(photo->getData(), photo->getLength()), frames::photoBytes());

    auto reply = replyShaped(*message);
    writeEmployee(*reply, employee);
    // The written body must reproduce the template and photo bytes as well as every plain field.
    QCOMPARE(sentBytes(*reply), frames::employee());
}

void WireFramesTest::employeeWithoutTemplatesEndsWithTwoZeros()
{
    // Built in code rather than parsed: a default employee with only an ID and no email, template
    // or photo.
    Employee employee;
    employee.EmployeeID = "E002";
    employee.Email.clear();
    TrackerMessage message;
    writeEmployee(message, employee);
    const QByteArray body = bodyOf(sentBytes(message));
    QVERIFY(body.startsWith(frames::text("E002")));
    // The body ends with two zero 32-bit values; reading back below shows them as no templates and
    // an empty photo.
    QVERIFY(body.endsWith(frames::le32(0) + frames::le32(0)));

    Employee read;
    // Reads the same message it was written into, from the first body byte on.
    readEmployee(message, read);
    QCOMPARE(read.EmployeeID, std::string("E002"));
    QCOMPARE(read.Email, std::string());
    QCOMPARE(read.templateCount(), 0);
    QCOMPARE(read.getAvatar(false)->getLength(), 0);
    QCOMPARE(message.unreadSize(), 0);
}

void WireFramesTest::attendanceEvent()
{
    auto message = parsed(frames::event());
    QVERIFY(message);
    compareHeader(*message, {ADD_ATTENDANCE_REQUEST, 11, 7, 0, 40 + frames::eventBody().size()});

    AttendanceEvent event;
    readAttendanceEvent(*message, event);
    QCOMPARE(message->unreadSize(), 0);
    QCOMPARE(event.ID, 42);
    QCOMPARE(tmText(event.EventTime), QString("2014-05-06 08:30:00"));
    QCOMPARE(event.EventTime.tm_wday, 2); // Tuesday, counted from Sunday = 0
    // Day of the year counts from 0: January to April give 31 + 28 + 31 + 30 = 120 days, so May 6
    // is day 126 and is stored as 125.
    QCOMPARE(event.EventTime.tm_yday, 125);
    QCOMPARE(event.EventType, 0);
    QCOMPARE(event.Hash, std::string("9c1185a5c5e9fc54612808977ee8f548b2258d31"));
    QCOMPARE(event.EmployeeID, std::string("E001"));
    QCOMPARE(event.IsEdited, 0);
    QCOMPARE(event.EmployeeName, std::string("Ana Lima"));
    QCOMPARE(event.DeptName, std::string("Sales"));
    QCOMPARE(event.IsActive, 1);

    auto reply = replyShaped(*message);
    writeAttendanceEvent(*reply, event);
    QCOMPARE(sentBytes(*reply), frames::event());
}

void WireFramesTest::bulletin()
{
    auto message = parsed(frames::bulletin());
    QVERIFY(message);
    compareHeader(*message, {ADD_BULLETIN_CMD, 0, 8, 1, 40 + frames::bulletinBody().size()});

    Bulletin bulletin;
    readBulletin(*message, bulletin);
    QCOMPARE(message->unreadSize(), 0);
    QCOMPARE(bulletin.ID, 5);
    QCOMPARE(bulletin.Title, std::string("Fire drill"));
    QCOMPARE(bulletin.Content, std::string("Leave by the east stairs."));
    QCOMPARE(tmText(bulletin.CreatedDate), QString("2014-05-01 09:15:00"));
    QCOMPARE(bulletin.IsImportant, 1);
    QCOMPARE(bulletin.IsActive, 1);
    QCOMPARE(bulletin.Target, int(AllTarget));
    QCOMPARE(bulletin.DeptID, 0);
    QCOMPARE(tmText(bulletin.StartDate), QString("2014-05-02 00:00:00"));
    // An end time of 23:59:59 shows the seconds survive the round trip, not only the date.
    QCOMPARE(tmText(bulletin.EndDate), QString("2014-05-31 23:59:59"));

    auto reply = replyShaped(*message);
    writeBulletin(*reply, bulletin);
    QCOMPARE(sentBytes(*reply), frames::bulletin());
}

void WireFramesTest::departmentVectors()
{
    using frames::le32;
    using frames::text;
    // A vector travels as a 32-bit count followed by each record, and a department record here is
    // its ID then its name. The le32(0) appended after this body is a second, empty vector.
    const QByteArray threeBody = le32(3) + le32(1) + text("Sales") + le32(2) + text("Stores")
        + le32(3) + text("Other");
    auto message = parsed(frames::frame(GET_DB_REQUEST_ACK, 2, 9, 0, threeBody + le32(0)));
    QVERIFY(message);

    std::vector<Department> three;
    // readVector reads the count and calls readDepartment that many times; the next call reads the
    // trailing zero count and gives an empty vector.
    readVector(*message, three, readDepartment);
    QCOMPARE(three.size(), size_t(3));
    QCOMPARE(three[1].ID, 2);
    QCOMPARE(three[1].DeptName, std::string("Stores"));
    std::vector<Department> none;
    readVector(*message, none, readDepartment);
    QVERIFY(none.empty());
    QCOMPARE(message->unreadSize(), 0);

    TrackerMessage written;
    writeVector(written, three, writeDepartment);
    writeVector(written, none, writeDepartment);
    // Writing both vectors gives this body back exactly, so an empty vector writes its zero count
    // and nothing more.
    QCOMPARE(bodyOf(sentBytes(written)), threeBody + le32(0));
}

QTEST_GUILESS_MAIN(WireFramesTest)
#include "tst_wireframes.moc"
