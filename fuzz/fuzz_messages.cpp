// Fuzz target (libFuzzer, or the plain driver without it): arbitrary bytes,
// cut into reads where the input says, through MessageStream with the
// station cap, and every record reader on each complete message.
//
// Input: byte 0 is k (taken modulo 16), then k little-endian 16-bit cut
// offsets, then the stream. The stream is fed in pieces that end at the cut
// offsets, so the fuzzer chooses the read boundaries while mutations of the
// stream leave them in place.
//
// Findings besides crashes, leaks and sanitizer reports (each aborts):
// - a re-sent message that differs from the bytes it was received from;
// - a reader failing with anything but RetExcept code 7 (an escaping
//   exception of another type aborts by itself);
// - a Department, AttendanceEvent or Bulletin that decodes but does not
//   encode back to the same bytes (times to the whole second: readers drop
//   milliseconds; the run uses TZ=UTC so every second maps back).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <QBuffer>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/retexcept.h"
#include "network/messagestream.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"

namespace {

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

std::string sentBytes(TrackerMessage &message)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (TrackerMessage::writeMessage(&buffer, &message) != buffer.data().size())
        finding("writeMessage result differs from the bytes written");
    return buffer.data().toStdString();
}

std::int32_t int32At(const std::string &bytes, size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + size_t(i)]);
    return std::int32_t(value);
}

std::int64_t int64At(const std::string &bytes, size_t at)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + size_t(i)]);
    return std::int64_t(value);
}

void putInt64(std::string &bytes, size_t at, std::int64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[at + size_t(i)] = char((std::uint64_t(value) >> (8 * i)) & 0xff);
}

// The received time as its whole second, the form a record sends back.
void toWholeSecond(std::string &body, size_t at)
{
    const std::int64_t msecs = int64At(body, at);
    std::int64_t seconds = msecs / 1000;
    if (msecs % 1000 < 0)
        --seconds;
    putInt64(body, at, seconds * 1000);
}

// Reads with reader from a copy of message. On success, the bytes the record
// was read from, with every time at timeOffsets(bytes) cut to its second,
// must equal what writer makes of the record.
template <class Record, class Reader, class Writer, class TimeOffsets>
void roundTrip(const TrackerMessage &message, const std::string &body, Reader reader, Writer writer,
               TimeOffsets timeOffsets)
{
    TrackerMessage copy(message);
    const std::int64_t before = copy.unreadSize();
    Record record;
    try {
        reader(copy, record);
    } catch (const RetExcept &e) {
        if (e.getCode() != MESSAGE_READ_FAILED)
            finding("a reader failed with a code other than 7");
        return;
    }
    std::string expected = body.substr(0, size_t(before - copy.unreadSize()));
    for (size_t at : timeOffsets(expected))
        toWholeSecond(expected, at);

    TrackerMessage encoded;
    writer(encoded, record);
    if (sentBytes(encoded).substr(TrackerMessage::HEADER_SIZE) != expected)
        finding("a record does not encode back to the bytes it was read from");
}

template <class Read>
void readOnly(const TrackerMessage &message, Read read)
{
    TrackerMessage copy(message);
    try {
        read(copy);
    } catch (const RetExcept &e) {
        if (e.getCode() != MESSAGE_READ_FAILED)
            finding("a reader failed with a code other than 7");
    }
}

void runReaders(const TrackerMessage &message, const std::string &body)
{
    roundTrip<Department>(message, body, readDepartment, writeDepartment,
                          [](const std::string &) { return std::vector<size_t>{}; });
    roundTrip<AttendanceEvent>(message, body, readAttendanceEvent, writeAttendanceEvent,
                               [](const std::string &) { return std::vector<size_t>{4}; });
    roundTrip<Bulletin>(message, body, readBulletin, writeBulletin, [](const std::string &bytes) {
        const size_t content = 4 + 4 + size_t(int32At(bytes, 4));
        const size_t created = content + 4 + size_t(int32At(bytes, content));
        return std::vector<size_t>{created, created + 8 + 16, created + 8 + 16 + 8};
    });

    readOnly(message, [](TrackerMessage &m) {
        Employee employee;
        readEmployee(m, employee);
    });
    readOnly(message, [](TrackerMessage &m) { // the company, as GET_DB_REQUEST_ACK
        std::vector<Department> departments;
        std::vector<Employee> employees;
        std::vector<Bulletin> bulletins;
        readVector(m, departments, readDepartment);
        readVector(m, employees, readEmployee);
        readVector(m, bulletins, readBulletin);
    });
    readOnly(message, [](TrackerMessage &m) { // ADD_ATTENDANCE_REQUEST_ACK
        AttendanceEvent event;
        std::vector<Bulletin> bulletins;
        float hours[3];
        readAttendanceEvent(m, event);
        readVector(m, bulletins, readBulletin);
        for (float &value : hours)
            m.readFloat(&value);
    });
    readOnly(message, [](TrackerMessage &m) { // DELETE_EMPLOYEE_CMD
        std::vector<std::string> ids;
        readVector(m, ids, [](TrackerMessage &from, std::string &id) { from.readString(id); });
    });
    readOnly(message, [](TrackerMessage &m) { // the Part's own string and blob forms
        std::unique_ptr<char[]> text(m.readString());
        std::unique_ptr<char[]> blob(m.readBlob());
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t cutCount = data[0] % 16;
    if (size < 1 + 2 * cutCount)
        return 0;
    std::vector<size_t> cuts;
    for (size_t i = 0; i < cutCount; ++i)
        cuts.push_back(size_t(data[1 + 2 * i]) | (size_t(data[2 + 2 * i]) << 8));
    const char *stream = reinterpret_cast<const char *>(data) + 1 + 2 * cutCount;
    const size_t streamSize = size - 1 - 2 * cutCount;
    cuts.push_back(streamSize);
    std::sort(cuts.begin(), cuts.end());

    MessageStream messages(MessageStream::STATION_MESSAGE_CAP);
    std::string received(stream, streamSize);
    size_t fed = 0;
    size_t resentUpTo = 0;
    for (size_t cut : cuts) {
        cut = std::min(cut, streamSize);
        if (cut <= fed)
            continue;
        messages.append(stream + fed, std::int64_t(cut - fed));
        fed = cut;
        while (auto message = messages.takeMessage()) {
            // Each message is the next run of the stream; only the name
            // field's 15th byte may differ, as it is always read as NUL.
            std::string resent = sentBytes(*message);
            std::string original = received.substr(resentUpTo, resent.size());
            if (original.size() == resent.size())
                original[14] = '\0';
            if (resent != original)
                finding("a message differs from the bytes it came from");
            resentUpTo += resent.size();
            runReaders(*message, resent.substr(TrackerMessage::HEADER_SIZE));
        }
        if (messages.isBroken())
            break;
    }
    if (!messages.isBroken() && resentUpTo + size_t(messages.pendingLength()) != fed)
        finding("bytes were lost between messages");
    return 0;
}
