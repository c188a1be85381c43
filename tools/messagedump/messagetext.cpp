/*
 * Renders the tracker protocol's messages as readable text for a dump tool. messageText writes a
 * header line, then asks bodyReader for a reader chosen by the message type; each reader takes
 * fields from the message in wire order and appends one line per value. Before reading, a copy of
 * the message yields the unread body bytes, so any leftover tail or a failed read can be shown as
 * hex. streamText feeds a captured byte stream into a MessageStream and takes messages one by one,
 * numbering each and tracking its offset by totalLength. It ends by reporting a broken stream or
 * an unfinished trailing message.
 */
#include "messagetext.h"

#include <functional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QStringList>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "network/messagestream.h"
#include "network/messagetypes.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"

namespace {

// Indexed directly by type number. Slot 0 is a placeholder so that index 1 holds the name of type
// 1, so the names must stay in type-number order.
const char *const TYPE_NAMES[MESSAGE_TYPE_COUNT + 1] = {
    "(no type)",
    "GET_DB_REQUEST", "GET_DB_REQUEST_ACK", "GET_DB_REQUEST_NACK", "NO_OPERATION",
    "ADD_EMPLOYEE_EVENT", "EDIT_EMPLOYEE_EVENT", "DELETE_EMPLOYEE_EVENT", "ADD_EMPLOYEE_CMD",
    "EDIT_EMPLOYEE_CMD", "DELETE_EMPLOYEE_CMD", "ADD_ATTENDANCE_EVENT", "ADD_ATTENDANCE_REQUEST",
    "ADD_ATTENDANCE_REQUEST_ACK", "ADD_ATTENDANCE_REQUEST_NACK", "ADD_ATTENDANCE_CMD",
    "ADD_DEPARTMENT_EVENT", "ADD_DEPARTMENT_CMD", "DELETE_DEPARTMENT_EVENT",
    "DELETE_DEPARTMENT_CMD", "EDIT_ATTENDANCE_CMD", "DELETE_ATTENDANCE_CMD",
    "GET_SERVER_TIME_REQUEST", "GET_SERVER_TIME_ACK", "ADD_BULLETIN_EVENT", "EDIT_BULLETIN_EVENT",
    "DELETE_BULLETIN_EVENT", "ADD_BULLETIN_CMD", "EDIT_BULLETIN_CMD", "DELETE_BULLETIN_CMD",
    "CHANGE_SERVER_TIME_EVENT", "CHANGE_SERVER_TIME_CMD", "CHANGE_SERVER_DB_CMD",
    "TOO_MANY_CONNECTIONS_REQUEST", "TOO_MANY_CONNECTIONS_NACK",
};

QString typeName(int type)
{
    // Zero, negative values and anything past the count all give "unknown type", so the
    // placeholder in slot 0 is never returned.
    return type >= 1 && type <= MESSAGE_TYPE_COUNT ? TYPE_NAMES[type] : "unknown type";
}

QString quoted(const std::string &text)
{
    // The explicit size keeps embedded NUL bytes. The quotes make empty strings and leading or
    // trailing spaces visible.
    return '"' + QString::fromUtf8(text.data(), qsizetype(text.size())) + '"';
}

QString timeText(const struct tm &t)
{
    return QString::fromStdString(formatTm(t, "%Y-%m-%d %H:%M:%S"));
}

qint32 readInt(TrackerMessage &message)
{
    qint32 value;
    message.readInt32(&value);
    return value;
}

QString departmentText(const Department &department)
{
    return QString("Department ID %1 DeptName %2").arg(department.ID).arg(quoted(department.DeptName));
}

QString employeeText(Employee &employee)
{
    // Templates are summarised by ID, eye side and byte length; their data is not printed.
    QStringList templates;
    std::vector<IrisTemplate> list;
    employee.getTemplates(&list);
    for (const IrisTemplate &irisTemplate : list)
        templates << QString("ID %1 eye %2 %3 bytes")
                         .arg(irisTemplate.ID)
                         .arg(irisTemplate.EyeSide)
                         .arg(irisTemplate.data.length);
    // Each chained arg() fills the lowest-numbered markers still left, so the calls must follow %1
    // to %19 in order. Password and Salt are printed only as sizes.
    return QString("Employee EmployeeID %1 FirstName %2 LastName %3 Password (%4 bytes) "
                   "Birthday %5 StartedDay %6 IsActive %7 HomePhone %8 CellPhone %9 "
                   "EmergencyPhone %10 Email %11 Address %12 DeptID %13 AutoID %14 Salt (%15 bytes) "
                   "UsePassw %16 IsWorking %17 templates [%18] photo %19 bytes")
        .arg(quoted(employee.EmployeeID), quoted(employee.FirstName), quoted(employee.LastName))
        .arg(employee.Password.size())
        .arg(timeText(employee.Birthday), timeText(employee.StartedDay))
        .arg(employee.IsActive)
        .arg(quoted(employee.HomePhone), quoted(employee.CellPhone), quoted(employee.EmergencyPhone),
             quoted(employee.Email), quoted(employee.Address))
        .arg(employee.DeptID)
        .arg(employee.AutoID)
        .arg(employee.Salt.size())
        .arg(employee.UsePassw)
        .arg(employee.IsWorking)
        .arg(templates.join(", "))
        .arg(employee.getAvatar(false)->getLength());
}

QString eventText(const AttendanceEvent &event)
{
    return QString("AttendanceEvent ID %1 EventTime %2 EventType %3 Hash %4 EmployeeID %5 IsEdited %6 "
                   "EmployeeName %7 DeptName %8 IsActive %9")
        .arg(event.ID)
        .arg(timeText(event.EventTime))
        .arg(event.EventType)
        .arg(quoted(event.Hash), quoted(event.EmployeeID))
        .arg(event.IsEdited)
        .arg(quoted(event.EmployeeName), quoted(event.DeptName))
        .arg(event.IsActive);
}

QString bulletinText(const Bulletin &bulletin)
{
    return QString("Bulletin ID %1 Title %2 Content %3 CreatedDate %4 IsImportant %5 IsActive %6 "
                   "Target %7 DeptID %8 StartDate %9 EndDate %10")
        .arg(bulletin.ID)
        .arg(quoted(bulletin.Title), quoted(bulletin.Content), timeText(bulletin.CreatedDate))
        .arg(bulletin.IsImportant)
        .arg(bulletin.IsActive)
        .arg(bulletin.Target)
        .arg(bulletin.DeptID)
        .arg(timeText(bulletin.StartDate), timeText(bulletin.EndDate));
}

// Each read appends the lines of one value.
using BodyReader = std::function<void(TrackerMessage &, QStringList &)>;

// The returned reader reads a whole vector through readVector, using read for each element. It
// then writes a count line, e.g. "2 employees:", followed by one indented line per item. Items are
// non-const because employeeText takes a non-const Employee.
template <class T, class Reader, class Text>
BodyReader listOf(const char *what, Reader read, Text text)
{
    return [=](TrackerMessage &message, QStringList &lines) {
        std::vector<T> items;
        readVector(message, items, read);
        lines << QString("%1 %2:").arg(items.size()).arg(what);
        for (T &item : items)
            lines << "  " + text(item);
    };
}

// The three lists sit back to back in the body, so they must be read in this order: departments,
// employees, bulletins.
BodyReader company()
{
    return [](TrackerMessage &message, QStringList &lines) {
        listOf<Department>("departments", readDepartment, departmentText)(message, lines);
        listOf<Employee>("employees", readEmployee, employeeText)(message, lines);
        listOf<Bulletin>("bulletins", readBulletin, bulletinText)(message, lines);
    };
}

BodyReader resultCode()
{
    return [](TrackerMessage &message, QStringList &lines) {
        lines << QString("result code %1").arg(readInt(message));
    };
}

BodyReader oneString(const char *what)
{
    return [=](TrackerMessage &message, QStringList &lines) {
        std::string text;
        message.readString(text);
        lines << QString("%1 %2").arg(what, quoted(text));
    };
}

// The body holds the EmployeeID string first and then an int32 event type.
BodyReader stringAndType()
{
    return [](TrackerMessage &message, QStringList &lines) {
        std::string employeeId;
        message.readString(employeeId);
        const qint32 type = readInt(message);
        lines << QString("EmployeeID %1 event type %2").arg(quoted(employeeId)).arg(type);
    };
}

// The body is one int64 of milliseconds since the epoch. It is shown raw and as ISO UTC with
// milliseconds; for example, 0 shows as 1970-01-01T00:00:00.000Z.
BodyReader serverTime()
{
    return [](TrackerMessage &message, QStringList &lines) {
        qint64 msecs;
        message.readInt64(&msecs);
        lines << QString("server time %1 ms (%2 UTC)")
                     .arg(msecs)
                     .arg(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toString(Qt::ISODateWithMs));
    };
}

// Default-constructs one Record, fills it through read and prints it as a single line.
template <class Record, class Reader, class Text>
BodyReader record(Reader read, Text text)
{
    return [=](TrackerMessage &message, QStringList &lines) {
        Record item;
        read(message, item);
        lines << text(item);
    };
}

// The body holds an attendance event, then a bulletin list, then three floats for the hours worked
// today, this week and this month, in that order.
BodyReader checkIn()
{
    return [](TrackerMessage &message, QStringList &lines) {
        record<AttendanceEvent>(readAttendanceEvent, eventText)(message, lines);
        listOf<Bulletin>("bulletins", readBulletin, bulletinText)(message, lines);
        float hours[3];
        for (float &value : hours)
            message.readFloat(&value);
        lines << QString("hours today %1, this week %2, this month %3").arg(hours[0]).arg(hours[1]).arg(hours[2]);
    };
}

// strings chooses the element type, either quoted strings or int32 IDs. For example, int IDs 3 and
// 7 with what "bulletins" give "2 bulletins: 3, 7".
BodyReader idList(bool strings, const char *what)
{
    return [=](TrackerMessage &message, QStringList &lines) {
        QStringList items;
        if (strings) {
            std::vector<std::string> texts;
            readVector(message, texts, [](TrackerMessage &from, std::string &text) { from.readString(text); });
            for (const std::string &text : texts)
                items << quoted(text);
        } else {
            std::vector<qint32> ids;
            readVector(message, ids, [](TrackerMessage &from, qint32 &id) { from.readInt32(&id); });
            for (qint32 id : ids)
                items << QString::number(id);
        }
        lines << QString("%1 %2: %3").arg(items.size()).arg(what, items.join(", "));
    };
}

// What each type's body holds; null for an empty body or one not read.
BodyReader bodyReader(int type)
{
    // Any type not listed, such as the plain requests or NO_OPERATION, gets a null reader.
    // messageText then dumps any body bytes it finds as hex.
    switch (type) {
    case GET_DB_REQUEST_ACK:
    case CHANGE_SERVER_DB_CMD: return company();
    case GET_DB_REQUEST_NACK:
    case ADD_ATTENDANCE_REQUEST_NACK: return resultCode();
    case ADD_EMPLOYEE_EVENT:
    case EDIT_EMPLOYEE_EVENT: return oneString("EmployeeID");
    case ADD_EMPLOYEE_CMD:
    case EDIT_EMPLOYEE_CMD: return record<Employee>(readEmployee, employeeText);
    case DELETE_EMPLOYEE_CMD: return idList(true, "employees");
    case ADD_ATTENDANCE_EVENT: return oneString("Hash");
    case ADD_ATTENDANCE_REQUEST: return record<AttendanceEvent>(readAttendanceEvent, eventText);
    case ADD_ATTENDANCE_REQUEST_ACK: return checkIn();
    case ADD_ATTENDANCE_CMD:
    case EDIT_ATTENDANCE_CMD:
    case DELETE_ATTENDANCE_CMD: return stringAndType();
    case ADD_DEPARTMENT_EVENT: return oneString("DeptName");
    case ADD_DEPARTMENT_CMD: return record<Department>(readDepartment, departmentText);
    case DELETE_DEPARTMENT_CMD: return idList(true, "departments");
    case GET_SERVER_TIME_ACK:
    case CHANGE_SERVER_TIME_CMD: return serverTime();
    case ADD_BULLETIN_EVENT:
    // The bulletin events carry only one int32 bulletin ID.
    case EDIT_BULLETIN_EVENT: return [](TrackerMessage &message, QStringList &lines) {
        lines << QString("bulletin ID %1").arg(readInt(message));
    };
    case ADD_BULLETIN_CMD:
    case EDIT_BULLETIN_CMD: return record<Bulletin>(readBulletin, bulletinText);
    case DELETE_BULLETIN_CMD: return idList(false, "bulletins");
    default: return nullptr;
    }
}

// Writes 32 bytes per indented line as space-separated hex pairs. For example, 70 bytes give lines
// of 32, 32 and 6 bytes. An empty array gives an empty string.
QString hexLines(const QByteArray &bytes)
{
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += 32)
        lines << "  " + QString::fromLatin1(bytes.mid(at, 32).toHex(' '));
    return lines.join('\n');
}

// Reads from a copy, so the read position of the caller's message stays where it was for the body
// reader.
QByteArray bodyBytes(const TrackerMessage &message)
{
    TrackerMessage copy(message);
    QByteArray body(copy.unreadSize(), '\0');
    if (!body.isEmpty())
        copy.read(body.data(), int(body.size()));
    return body;
}

} // namespace

QString messageText(TrackerMessage &message)
{
    QStringList lines;
    lines << QString("%1 (%2) reference %3 sequence %4 version %5 broadcast %6 length %7")
                 .arg(typeName(message.type))
                 .arg(message.type)
                 .arg(message.reference)
                 .arg(message.sequence)
                 .arg(message.version)
                 .arg(message.broadcast)
                 .arg(message.totalLength);
    // The snapshot has to be taken before read() advances the message, because both the leftover
    // dump and the failure dump take their bytes from it.
    const QByteArray body = bodyBytes(message);
    const BodyReader read = bodyReader(message.type);
    if (read) {
        QStringList values;
        try {
            read(message, values);
            for (const QString &value : values)
                lines << "  " + value;
            // Leftover bytes are the tail of the snapshot. For example, with a 40-byte body and 8
            // bytes unread, body.right(8) shows the last 8.
            if (message.unreadSize() > 0)
                lines << QString("  %1 bytes left over:\n%2")
                             .arg(message.unreadSize())
                             .arg(hexLines(body.right(message.unreadSize())));
        } catch (const std::exception &e) {
            // When a read throws, the whole body is dumped rather than only the unread part, along
            // with the exception text. Lines already gathered in values are dropped.
            lines << QString("  body does not read as its type (%1):\n%2")
                         .arg(QString::fromUtf8(e.what()), hexLines(body));
        }
    } else if (!body.isEmpty()) {
        // For a type with no reader, any body bytes are shown, so that unexpected content is not
        // hidden.
        lines << QString("  %1 bytes not read for this type:\n%2").arg(body.size()).arg(hexLines(body));
    }
    return lines.join('\n');
}

QString streamText(const QByteArray &stream, qint64 maxTotalLength, bool *broken)
{
    // maxTotalLength is handed unchanged to MessageStream, which uses it to cap message lengths.
    MessageStream messages(maxTotalLength);
    messages.append(stream);
    QStringList lines;
    qint64 offset = 0;
    // The loop stops when takeMessage returns an empty result, either because the stream has no
    // complete message left or because it is broken.
    for (int number = 1; auto message = messages.takeMessage(); ++number) {
        lines << QString("#%1 at byte %2: %3").arg(number).arg(offset).arg(messageText(*message));
        // Each message's start offset is the sum of the lengths before it. For example, messages
        // of 24 and 40 bytes start at 0 and 24, and the next starts at 64.
        offset += message->totalLength;
    }
    // A broken stream is reported in place of pending bytes, since after a break the rest cannot
    // be split into messages.
    if (messages.isBroken())
        lines << QString("stream broken after byte %1 (code %2): the rest cannot be read")
                     .arg(offset)
                     .arg(messages.error());
    else if (messages.pendingLength() > 0)
        lines << QString("%1 bytes of an unfinished message at byte %2").arg(messages.pendingLength()).arg(offset);
    // broken is optional; a null pointer simply skips this report.
    if (broken)
        *broken = messages.isBroken();
    // The trailing newline ends the last line, so the output can be concatenated as is.
    return lines.join('\n') + '\n';
}
