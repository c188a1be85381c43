/*
 * Feeds record bodies and message streams that break the wire format to the readers and to
 * MessageStream, and checks that each ends in RetExcept code 7 or a broken stream. The global
 * operator new is replaced in its plain, array and nothrow forms. Each of them goes through
 * noteAllocation, which counts only while the shared atomic flag is set. AllocationWatch sets that
 * flag around one call. readFailure parses a body into a TrackerMessage before the watch starts
 * and reads it inside the watch, so only the reader's own allocations are counted. Each test
 * compares the largest and the total allocation against the size of its input.
 */
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <vector>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/retexcept.h"
#include "handwrittenframes.h"
#include "network/messagestream.h"
#include "network/messagevector.h"
#include "network/recordbodies.h"
#include "network/trackermessage.h"

// Bodies and streams that no correct peer sends. Each must end in code 7 or
// a broken stream, and nothing may be allocated for a length or count the
// input does not carry: the largest single allocation and the total
// allocated while reading are watched through the global operator new.

namespace {

// Set only inside AllocationWatch. While it is false, allocations pass through uncounted, so test
// setup and QTest's own bookkeeping add nothing.
std::atomic<bool> watching{false};
std::atomic<size_t> largestAllocation{0};
std::atomic<size_t> totalAllocated{0};

// Runs on every allocation in the process, so it must not allocate itself. The atomics keep the
// counts consistent if another thread allocates while watching.
void noteAllocation(size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    totalAllocated += size;
    size_t largest = largestAllocation.load();
    // On failure compare_exchange_weak reloads largest, so the loop ends once size is no longer
    // above the stored maximum or the swap succeeds. For example, with 64 stored, a 100-byte
    // request stores 100, and a 32-byte one leaves at once.
    while (size > largest && !largestAllocation.compare_exchange_weak(largest, size)) {
    }
}

void *allocate(size_t size)
{
    noteAllocation(size);
    // A zero-size request still gets one byte, since operator new must return a distinct non-null
    // pointer and malloc(0) may return null. A failed malloc throws std::bad_alloc, as the
    // standard operator new does.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Allocations while the call runs.
struct AllocationWatch
{
    // Both counters are reset before the call, so each watch reports only its own call, which runs
    // synchronously on this thread.
    explicit AllocationWatch(const std::function<void()> &call)
    {
        largestAllocation = 0;
        totalAllocated = 0;
        watching = true;
        try {
            call();
        } catch (...) {
            // Watching stops before the exception leaves, so whatever handles it is not counted
            // and the flag is not left on for later tests.
            watching = false;
            throw;
        }
        watching = false;
        largest = largestAllocation;
        total = totalAllocated;
    }
    size_t largest = 0;
    size_t total = 0;
};

// Selects what readWith reads: the last three read a whole list through readVector, the others a
// single record.
enum Reader {
    DepartmentReader,
    EmployeeReader,
    EventReader,
    BulletinReader,
    DepartmentsReader,
    EmployeesReader,
    BulletinsReader
};

// Each record or list is a local, so what it allocated is freed when its case ends. Any exception
// from the reader passes out to the caller.
void readWith(Reader reader, TrackerMessage &message)
{
    switch (reader) {
    case DepartmentReader: {
        Department department;
        readDepartment(message, department);
        break;
    }
    case EmployeeReader: {
        Employee employee;
        readEmployee(message, employee);
        break;
    }
    case EventReader: {
        AttendanceEvent event;
        readAttendanceEvent(message, event);
        break;
    }
    case BulletinReader: {
        Bulletin bulletin;
        readBulletin(message, bulletin);
        break;
    }
    case DepartmentsReader: {
        std::vector<Department> departments;
        readVector(message, departments, readDepartment);
        break;
    }
    case EmployeesReader: {
        std::vector<Employee> employees;
        readVector(message, employees, readEmployee);
        break;
    }
    case BulletinsReader: {
        std::vector<Bulletin> bulletins;
        readVector(message, bulletins, readBulletin);
        break;
    }
    }
}

// The parse error code is discarded; a null result means the frame did not parse.
std::unique_ptr<TrackerMessage> withBody(const QByteArray &body)
{
    const QByteArray frame = frames::frame(2, 0, 1, 0, body);
    int error = 0;
    return std::unique_ptr<TrackerMessage>(
        TrackerMessage::parseMessage(frame.constData(), int(frame.size()), &error));
}

// The code the read fails with; 0 when it does not fail.
unsigned readFailure(Reader reader, const QByteArray &body, size_t *largest, size_t *total)
{
    // Parsing happens before the watch starts, so the frame and the message are not counted
    // against the reader.
    auto message = withBody(body);
    // A sentinel that is neither 0 nor 7, so a body that fails to parse fails every check.
    if (!message)
        return 0xdead;
    unsigned code = 0;
    // Only RetExcept is caught here; any other exception leaves through AllocationWatch and fails
    // the test.
    AllocationWatch watch([&] {
        try {
            readWith(reader, *message);
        } catch (const RetExcept &e) {
            code = e.getCode();
        }
    });
    *largest = watch.largest;
    *total = watch.total;
    return code;
}

// The largest signed 32-bit value, used as a length or count that no test body can satisfy.
constexpr qint32 HUGE_LENGTH = std::numeric_limits<qint32>::max();

} // namespace

// These replace the global forms for the whole test binary. Each form frees with std::free because
// each new form allocates with malloc.
void *operator new(size_t size) { return allocate(size); }
void *operator new[](size_t size) { return allocate(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
// The nothrow forms as well: left out, a sanitizer's own would allocate what
// the delete above frees with std::free.
void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    noteAllocation(size);
    return std::malloc(size ? size : 1);
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept
{
    noteAllocation(size);
    return std::malloc(size ? size : 1);
}

// Lets Reader be stored in a QTest data column.
Q_DECLARE_METATYPE(Reader)

class MalformedInputTest : public QObject
{
    Q_OBJECT

private slots:
    void everyRecordCutShort_data();
    void everyRecordCutShort();
    void badLengthsAndCounts_data();
    void badLengthsAndCounts();
    void negativeNameLengthReadsAsInvalidData();
    void badHeaderBreaksTheStream_data();
    void badHeaderBreaksTheStream();
    void headerAtTheCapAllocatesOnlyWhatArrives();
};

void MalformedInputTest::everyRecordCutShort_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("department") << DepartmentReader << frames::departmentBody();
    QTest::newRow("employee") << EmployeeReader << frames::employeeBody();
    QTest::newRow("event") << EventReader << frames::eventBody();
    QTest::newRow("bulletin") << BulletinReader << frames::bulletinBody();
    QTest::newRow("list of two employees")
        << EmployeesReader << frames::le32(2) + frames::employeeBody() + frames::employeeBody();
}

// Every prefix of a record body fails with 7 and allocates no more than the
// whole record would.
void MalformedInputTest::everyRecordCutShort()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, body);
    size_t largest = 0;
    size_t total = 0;
    // The whole body must read without failure, and its total allocation becomes the limit for
    // every prefix.
    QCOMPARE(readFailure(reader, body, &largest, &total), 0u);
    const size_t wholeTotal = total;
    // Cuts run from 0 bytes up to one byte short, so every field boundary and every position
    // inside a field is tried; a 20-byte body gives 20 reads of 0 to 19 bytes.
    for (int cut = 0; cut < body.size(); ++cut) {
        const unsigned code = readFailure(reader, body.left(cut), &largest, &total);
        if (code != 7)
            QFAIL(qPrintable(QString("cut at %1 gave %2").arg(cut).arg(code)));
        QVERIFY(total <= wholeTotal + 1024); // the exception itself
    }
}

void MalformedInputTest::badLengthsAndCounts_data()
{
    using frames::le32;
    using frames::le64;
    using frames::sized;
    using frames::text;
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("body");

    const QByteArray name("Other");
    // Each field gets three bad values: negative, the largest 32-bit value, and one more than the
    // bytes after it. "Other" is 5 bytes, so a length of 6 runs one byte past the end.
    for (qint32 length : {-1, HUGE_LENGTH, qint32(name.size()) + 1})
        QTest::addRow("department name length %d", length) << DepartmentReader << le32(12) + le32(length) + name;
    const QByteArray department = frames::departmentBody();
    // A count of department.size() + 1 exceeds the bytes that follow it, and the allocation checks
    // show whether room for that many records was reserved up front.
    for (qint32 count : {-1, HUGE_LENGTH, qint32(department.size()) + 1})
        QTest::addRow("department count %d", count) << DepartmentsReader << le32(count) + department;
    const QByteArray bulletin = frames::bulletinBody();
    for (qint32 count : {-1, HUGE_LENGTH, qint32(bulletin.size()) + 1})
        QTest::addRow("bulletin count %d", count) << BulletinsReader << le32(count) + bulletin;
    const QByteArray employee = frames::employeeBody();
    for (qint32 count : {-1, HUGE_LENGTH, qint32(employee.size()) + 1})
        QTest::addRow("employee count %d", count) << EmployeesReader << le32(count) + employee;

    const QByteArray fields = frames::employeeFields();
    // Only the first four bytes of the employee fields are replaced; fields.mid(4) keeps the rest.
    QTest::newRow("employee ID length 0x7fffffff") << EmployeeReader << le32(HUGE_LENGTH) + fields.mid(4);
    // The length is the number of bytes after the length word plus one, so the string runs one
    // byte past the end.
    QTest::newRow("employee ID length one more than left")
        << EmployeeReader << le32(qint32(fields.size() - 4 + 1)) + fields.mid(4);

    const QByteArray photo = frames::employeePhoto();
    const QByteArray oneTemplate = frames::employeeTemplate();
    // The third value is one more than all the template and photo bytes after the count.
    for (qint32 count : {-1, HUGE_LENGTH, qint32(oneTemplate.size() + photo.size()) + 1})
        QTest::addRow("template count %d", count) << EmployeeReader << fields + le32(count) + oneTemplate + photo;

    const QByteArray bytes = frames::templateBytes();
    // Builds an employee with one template whose length word and blob are passed in. The
    // well-formed rows keep 16, so 17 and 15 disagree with the blob by one byte either way.
    auto templateWith = [&](qint32 length, const QByteArray &blob) {
        return fields + le32(1) + le32(31) + text("E001") + le32(length) + blob + le32(1) + photo;
    };
    QTest::newRow("template length above its blob") << EmployeeReader << templateWith(17, sized(bytes));
    QTest::newRow("template length below its blob") << EmployeeReader << templateWith(15, sized(bytes));
    // Here the blob's own size word is bad, while the template length stays 16.
    QTest::newRow("template blob length -1") << EmployeeReader << templateWith(16, le32(-1) + bytes);
    QTest::newRow("template blob length 0x7fffffff") << EmployeeReader << templateWith(16, le32(HUGE_LENGTH) + bytes);
    // The size counts 16 bytes, a four-byte word and the photo, plus one, so it reaches one byte
    // past the end.
    QTest::newRow("template blob one more than left")
        << EmployeeReader << templateWith(16, le32(16 + 4 + qint32(photo.size()) + 1) + bytes);

    // Everything before the photo is well formed, so the photo fields are the only fault; 25 is
    // the photo length the well-formed rows use.
    const QByteArray head = fields + le32(1) + oneTemplate;
    const QByteArray png = frames::photoBytes();
    QTest::newRow("photo length -1") << EmployeeReader << head + le32(-1) + sized(png);
    QTest::newRow("photo length above its blob") << EmployeeReader << head + le32(26) + sized(png);
    QTest::newRow("photo length below its blob") << EmployeeReader << head + le32(24) + sized(png);
    QTest::newRow("photo blob length -1") << EmployeeReader << head + le32(25) + le32(-1) + png;
    QTest::newRow("photo blob length 0x7fffffff") << EmployeeReader << head + le32(25) + le32(HUGE_LENGTH) + png;
    // Both the photo length and the blob size are 26, one more than the 25 the well-formed rows
    // use.
    QTest::newRow("photo one more than left") << EmployeeReader << head + le32(26) + le32(26) + png;

    const QByteArray event = frames::eventBody();
    // Replaces the four bytes at offset 16 of a well-formed event, keeping the 16 bytes before
    // them and everything after.
    QTest::newRow("event hash length 0x7fffffff")
        << EventReader << event.left(16) + le32(HUGE_LENGTH) + event.mid(20);
    // Replaces bytes 4 to 11 with an extreme 64-bit time, after a first word of 42, and keeps the
    // rest of the event.
    QTest::newRow("event time beyond year 9999")
        << EventReader << le32(42) + le64(std::numeric_limits<qint64>::max()) + event.mid(12);
    QTest::newRow("event time before year 1")
        << EventReader << le32(42) + le64(std::numeric_limits<qint64>::min()) + event.mid(12);
    QTest::newRow("bulletin title one more than left")
        << BulletinReader << le32(5) + le32(qint32(frames::bulletinBody().size() - 8 + 1))
            + frames::bulletinBody().mid(8);
    // Replaces the eight bytes at offset 43 of the employee fields, then ends the body with two
    // zero words.
    QTest::newRow("employee birthday beyond year 9999")
        << EmployeeReader << fields.left(43) + le64(253402300800000LL) + fields.mid(51) + le32(0) + le32(0);
}

void MalformedInputTest::badLengthsAndCounts()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, body);
    size_t largest = 0;
    size_t total = 0;
    // Every row must fail with code 7; a read that succeeds or fails with another code fails the
    // row.
    QCOMPARE(readFailure(reader, body, &largest, &total), 7u);
    // Near the input's size: every record type a body can hold is smaller
    // than this many bytes per wire byte.
    const size_t bound = size_t(body.size()) * 64 + 4096;
    // With this bound, a 100-byte body allows 6400 + 4096 = 10496 bytes, far below what a count or
    // length of 0x7fffffff would reserve.
    QVERIFY2(largest <= bound, qPrintable(QString::number(largest)));
    QVERIFY2(total <= bound, qPrintable(QString::number(total)));
}

void MalformedInputTest::negativeNameLengthReadsAsInvalidData()
{
    // The name length is -1; any std::exception is caught so that its message text, not only its
    // code, is compared.
    auto message = withBody(frames::le32(12) + frames::le32(-1) + "Other");
    QVERIFY(message);
    Department department;
    try {
        readDepartment(*message, department);
        QFAIL("read");
    } catch (const std::exception &e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("Invalid data"));
    }
}

void MalformedInputTest::badHeaderBreaksTheStream_data()
{
    QTest::addColumn<QByteArray>("header");
    const QByteArray valid = frames::header(1, 0, 1, 0, 0);
    // Keeps the first 32 bytes of a valid 40-byte header and replaces the last eight with
    // totalLength, so only that field differs.
    auto withTotal = [&](qint64 total) { return valid.left(32) + frames::le64(total); };
    QTest::newRow("totalLength 0") << withTotal(0);
    // One byte less than the 40-byte header itself.
    QTest::newRow("totalLength 39") << withTotal(39);
    QTest::newRow("totalLength -1") << withTotal(-1);
    // One byte over the cap the stream in the test is built with.
    QTest::newRow("totalLength over the station cap") << withTotal(MessageStream::STATION_MESSAGE_CAP + 1);
    QTest::newRow("totalLength 2^62") << withTotal(qint64(1) << 62);
    // The first seven bytes are replaced and the header keeps its length.
    QTest::newRow("wrong product name") << QByteArray("Kestrel") + valid.mid(7);
}

void MalformedInputTest::badHeaderBreaksTheStream()
{
    QFETCH(QByteArray, header);
    MessageStream stream(MessageStream::STATION_MESSAGE_CAP);
    // A whole message goes in first, so the test can see that a later bad header keeps it.
    QVERIFY(stream.append(frames::nack()));
    AllocationWatch watch([&] {
        // The bad header, 100 bytes and a valid message go in one append, which must fail.
        QVERIFY(!stream.append(header + QByteArray(100, 'x') + frames::nack()));
    });
    QVERIFY(stream.isBroken());
    QCOMPARE(stream.error(), 7);
    // Fewer than 4096 bytes are allocated, though totalLength claims up to 2^62, so no buffer is
    // sized from the header.
    QVERIFY(watch.total < 4096);

    // The message before the bad header is still there; nothing after it.
    QVERIFY(stream.takeMessage());
    // Only the message appended before the bad header comes out.
    QVERIFY(!stream.takeMessage());
    // A broken stream refuses every later append.
    QVERIFY(!stream.append(frames::nack()));
    QVERIFY(!stream.hasMessage());
}

void MalformedInputTest::headerAtTheCapAllocatesOnlyWhatArrives()
{
    MessageStream station(MessageStream::STATION_MESSAGE_CAP);
    // Declares a message exactly at the station cap: 40 header bytes plus a body of the cap minus
    // 40.
    const QByteArray header = frames::header(2, 0, 1, 0, MessageStream::STATION_MESSAGE_CAP - 40);
    // Only 1000 body bytes arrive, so the append is accepted and the stream waits for more.
    AllocationWatch watch([&] { QVERIFY(station.append(header + QByteArray(1000, 'b'))); });
    QVERIFY(!station.isBroken());
    // The 40 header bytes plus the 1000 body bytes.
    QCOMPARE(station.pendingLength(), 1040);
    QVERIFY(!station.hasMessage());
    // Allocation stays under 4096 bytes, so the stream holds what has arrived instead of reserving
    // the full cap.
    QVERIFY(watch.total < 4096);

    // A station reads what the server sends, whose cap is larger.
    MessageStream fromServer(MessageStream::SERVER_MESSAGE_CAP);
    QVERIFY(fromServer.append(frames::header(2, 0, 1, 0, MessageStream::SERVER_MESSAGE_CAP - 40)));
    MessageStream overServerCap(MessageStream::SERVER_MESSAGE_CAP);
    // One byte over the server cap is refused.
    QVERIFY(!overServerCap.append(frames::header(2, 0, 1, 0, MessageStream::SERVER_MESSAGE_CAP - 39)));
}

QTEST_GUILESS_MAIN(MalformedInputTest)
#include "tst_malformedinput.moc"
