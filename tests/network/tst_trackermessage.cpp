/*
 * Checks TrackerMessage from both ends of the wire. Messages built with the write calls become
 * bytes through sentBytes, and hand-written frames from the frames helpers become messages through
 * parseMessage and are taken apart with the read calls. Every frame starts with a 40-byte header,
 * so body bytes are compared with those 40 cut off. The tests pin down the header defaults, which
 * product names parseMessage accepts, how a frame that is short or runs long is taken, the
 * little-endian encodings, the failure codes of reads, copying with read positions, and the shared
 * sequence counter that each construction draws from, also across threads.
 */
#include <QTest>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <QVariant>

#include "codeof.h"
#include "handwrittenframes.h"
#include "network/messagetypes.h"
#include "network/trackermessage.h"
#include "sentbytes.h"

namespace {

// Body bytes as they would go out: the serialised message with its HEADER_SIZE header bytes cut
// off.
QByteArray bodyOf(TrackerMessage &message)
{
    return sentBytes(message).mid(TrackerMessage::HEADER_SIZE);
}

// A message whose body holds the given bytes, as received.
std::unique_ptr<TrackerMessage> withBody(const QByteArray &body)
{
    // The frame's header is built around the body. The parse error is not looked at, so callers
    // must check the returned pointer, which is null when parseMessage refuses the frame.
    const QByteArray frame = frames::frame(1, 0, 1, 0, body);
    int error = 0;
    return std::unique_ptr<TrackerMessage>(
        TrackerMessage::parseMessage(frame.constData(), int(frame.size()), &error));
}

} // namespace

class TrackerMessageTest : public QObject
{
    Q_OBJECT

private slots:
    void newMessageHeader();
    void nameField_data();
    void nameField();
    void cutOnReceipt_data();
    void cutOnReceipt();
    void primitiveEncodings_data();
    void primitiveEncodings();
    void stringsAndBlobs();
    void readingPastTheEndConsumesAndFails();
    void negativeStringLengthIsInvalidData();
    void readRawRefusesNullOrEmptyTarget();
    void copyKeepsReadPositions();
    void clearBodyBeforeReplying();
    void sequencesAreConsecutive();
    void sequencesAreUniqueAcrossThreads();
    void travelsAsMetaType();
};

// A fresh message has the product name followed by five NULs in its 15-byte name field, version 1,
// a zero type, reference, broadcast flag and total length, an empty body and a 40-byte header.
void TrackerMessageTest::newMessageHeader()
{
    TrackerMessage message;
    QCOMPARE(QByteArray(message.productName, 15), QByteArray("Kestravion\0\0\0\0\0", 15));
    QCOMPARE(message.type, 0);
    QCOMPARE(message.reference, 0);
    QCOMPARE(message.version, 1);
    QCOMPARE(int(message.broadcast), 0);
    QCOMPARE(message.totalLength, 0);
    QCOMPARE(message.bodySize(), 0);
    QCOMPARE(TrackerMessage::headerSize(), 40);
}

// The rows show the name rule: the ten letters, cased exactly, must be followed by a NUL, and the
// four bytes after that NUL are not looked at. A second letter, a name filling the field, a
// lower-case or shorter name and an all-NUL field are refused. Version 2 is accepted as well.
void TrackerMessageTest::nameField_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("name and NULs") << QByteArray("Kestravion\0\0\0\0\0", 15) << 1 << true;
    QTest::newRow("NUL then any four bytes") << QByteArray("Kestravion\0WXYZ", 15) << 1 << true;
    QTest::newRow("15th byte not NUL") << QByteArray("Kestravion\0\0\0\0Q", 15) << 1 << true;
    QTest::newRow("version 2") << QByteArray("Kestravion\0\0\0\0\0", 15) << 2 << true;
    QTest::newRow("letter right after") << QByteArray("KestravionX\0\0\0\0", 15) << 1 << false;
    QTest::newRow("name fills the field") << QByteArray("KestravionKestr", 15) << 1 << false;
    QTest::newRow("lower case") << QByteArray("kestravion\0\0\0\0\0", 15) << 1 << false;
    QTest::newRow("shorter name") << QByteArray("Kestravio\0\0\0\0\0\0", 15) << 1 << false;
    QTest::newRow("all NUL") << QByteArray(15, '\0') << 1 << false;
}

void TrackerMessageTest::nameField()
{
    QFETCH(QByteArray, name);
    QFETCH(int, version);
    QFETCH(bool, accepted);
    // mid(15) drops the header's own 15 name bytes and the row's name takes their place, so only
    // the name field differs from a valid header.
    const QByteArray frame = name + frames::header(GET_DB_REQUEST, 1, 1, 0, 0, version).mid(15);

    int error = -1;
    std::unique_ptr<TrackerMessage> message(
        TrackerMessage::parseMessage(frame.constData(), int(frame.size()), &error));
    QCOMPARE(bool(message), accepted);
    // A refused name is not an error: parseMessage returns null and sets error to 0, which the -1
    // start would show if it were never written.
    QCOMPARE(error, 0);
    if (message)
        QCOMPARE(message->version, version);
}

// Rows give the header's total length, the bytes handed to parseMessage, whether a message is made
// and how many bytes it takes. Under 40 bytes make no message, and input past the total is cut at
// the total, so 100 bytes of a 60-byte frame give 60 received.
void TrackerMessageTest::cutOnReceipt_data()
{
    QTest::addColumn<int>("totalLength");
    QTest::addColumn<int>("inputSize");
    QTest::addColumn<bool>("isStart");
    QTest::addColumn<int>("received");
    QTest::newRow("39 bytes") << 40 << 39 << false << 0;
    QTest::newRow("40 bytes, length 40") << 40 << 40 << true << 40;
    QTest::newRow("100 bytes, length 60") << 60 << 100 << true << 60;
    QTest::newRow("50 bytes, length 60") << 60 << 50 << true << 50;
}

void TrackerMessageTest::cutOnReceipt()
{
    QFETCH(int, totalLength);
    QFETCH(int, inputSize);
    QFETCH(bool, isStart);
    QFETCH(int, received);
    // totalLength - 40 is passed so the header announces totalLength bytes in all. Counting bytes
    // then fill up to inputSize, and truncate cuts the header itself for the 39-byte row, where
    // the loop never runs.
    QByteArray input = frames::header(GET_DB_REQUEST_ACK, 1, 1, 0, totalLength - 40);
    for (int i = 0; input.size() < inputSize; ++i)
        input.append(char(i));
    input.truncate(inputSize);

    int error = -1;
    std::unique_ptr<TrackerMessage> message(
        TrackerMessage::parseMessage(input.constData(), inputSize, &error));
    // Too short an input is not an error either: no message, and error is 0.
    QCOMPARE(error, 0);
    QCOMPARE(bool(message), isStart);
    if (!message)
        return;
    QCOMPARE(message->totalLength, totalLength);
    QCOMPARE(message->receivedLength(), received);
    QCOMPARE(message->bodySize(), received - 40);
    QCOMPARE(message->isComplete(), received == totalLength);

    // An incomplete frame is finished with append, which returns 0. For the 50-of-60 row it adds
    // 10 'r' bytes, taking the body from 10 to 20 bytes.
    if (!message->isComplete()) {
        const QByteArray rest(totalLength - received, 'r');
        QCOMPARE(message->append(rest.constData(), unsigned(rest.size())), 0);
        QVERIFY(message->isComplete());
    }
    QByteArray body(message->bodySize(), '\0');
    if (!body.isEmpty())
        message->read(body.data(), int(body.size()));
    // Only the part that came from the input is compared. For 50 of 60 that is body.left(10)
    // against input.mid(40, 10). For 100 of 60 it is body.left(20) against input.mid(40, 20),
    // since the 40 extra input bytes never entered the message.
    QCOMPARE(body.left(qMin(received, inputSize) - 40), input.mid(40, received - 40));
}

// Each row is one write call and the exact little-endian body it must produce. A string goes out
// as a 4-byte length, here 3, then its bytes with no terminator.
void TrackerMessageTest::primitiveEncodings_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("int32 -2") << 0 << QByteArray::fromHex("feffffff");
    QTest::newRow("int64 2^40 + 1") << 1 << QByteArray::fromHex("0100000000010000");
    QTest::newRow("float 1.5") << 2 << QByteArray::fromHex("0000c03f");
    QTest::newRow("string \"abc\"") << 3 << QByteArray::fromHex("03000000616263");
}

void TrackerMessageTest::primitiveEncodings()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, wire);
    TrackerMessage message;
    const qint32 int32Value = -2;
    const qint64 int64Value = (qint64(1) << 40) + 1;
    const float floatValue = 1.5f;
    switch (kind) {
    case 0: message.writeInt32(&int32Value); break;
    case 1: message.writeInt64(&int64Value); break;
    case 2: message.writeFloat(&floatValue); break;
    default: message.writeString("abc"); break;
    }
    QCOMPARE(bodyOf(message), wire);

    // The same bytes, parsed as a received message, must read back to the value and leave nothing
    // unread.
    auto received = withBody(wire);
    QVERIFY(received);
    qint32 int32Read = 0;
    qint64 int64Read = 0;
    float floatRead = 0;
    std::string textRead;
    switch (kind) {
    case 0: received->readInt32(&int32Read); QCOMPARE(int32Read, int32Value); break;
    case 1: received->readInt64(&int64Read); QCOMPARE(int64Read, int64Value); break;
    case 2: received->readFloat(&floatRead); QCOMPARE(floatRead, floatValue); break;
    default: received->readString(textRead); QCOMPARE(textRead, std::string("abc")); break;
    }
    QCOMPARE(received->unreadSize(), 0);
}

// Writes and then reads the same unsent message; the first read returns the first value written.
void TrackerMessageTest::stringsAndBlobs()
{
    const std::string longText(200, 'x');
    const std::string withNul("a\0b", 3);
    TrackerMessage message;
    const qint32 leading = 7;
    message.writeInt32(&leading); // the 200 bytes then straddle the first chunk's end
    message.writeString(std::string());
    message.writeBytes(nullptr, 0);
    message.writeString(longText);
    message.writeString(longText);
    message.writeString(withNul);
    message.writeBytes("\x01\x02\x03", 3);
    // The int takes 4 bytes, and the empty string and the empty blob take 4 each, being only a
    // zero length. Each long string takes 204, and the NUL-holding string and the blob take 3 plus
    // 4. That is 434 bytes.
    QCOMPARE(message.bodySize(), 4 + 4 + 4 + 2 * 204 + 7 + 7);

    qint32 first = 0;
    message.readInt32(&first);
    QCOMPARE(first, leading);
    // The char-array readString hands back a buffer that unique_ptr<char[]> frees here; even an
    // empty string gives one holding a terminating NUL.
    std::unique_ptr<char[]> empty(message.readString());
    QCOMPARE(empty[0], '\0');
    // An empty blob still yields a non-null buffer.
    std::unique_ptr<char[]> emptyBlob(message.readBlob());
    QVERIFY(emptyBlob);
    std::unique_ptr<char[]> whole(message.readString());
    QCOMPARE(std::string(whole.get()), longText);
    std::string wholeAgain;
    message.readString(wholeAgain);
    QCOMPARE(wholeAgain, longText);
    std::string kept;
    // The std::string form keeps all 3 bytes, the embedded NUL included, which std::string(const
    // char*) would stop at.
    message.readString(kept);
    QCOMPARE(kept, withNul);
    std::vector<char> blob;
    message.readBlob(blob);
    QCOMPARE(blob, (std::vector<char>{1, 2, 3}));
    QCOMPARE(message.unreadSize(), 0);
}

void TrackerMessageTest::readingPastTheEndConsumesAndFails()
{
    auto message = withBody(QByteArray::fromHex("0102"));
    QVERIFY(message);
    qint32 value = 0;
    // Two body bytes cannot make an int32: readInt32 throws code 7, yet both bytes are gone,
    // leaving unread and body size at 0. readRaw then returns the same code instead of throwing.
    QCOMPARE(codeOf([&] { message->readInt32(&value); }), 7u);
    QCOMPARE(message->unreadSize(), 0);
    QCOMPARE(message->bodySize(), 0);
    char byte = 0;
    QCOMPARE(message->readRaw(&byte, 1), 7);
}

void TrackerMessageTest::negativeStringLengthIsInvalidData()
{
    // le32(-1) is followed by 8 bytes, enough for a short string, yet the read must still throw
    // code 7 with the text Invalid data.
    auto message = withBody(frames::le32(-1) + QByteArray(8, 'x'));
    QVERIFY(message);
    try {
        std::string text;
        message->readString(text);
        QFAIL("a negative length was read");
    } catch (const RetExcept &e) {
        QCOMPARE(e.getCode(), 7u);
        QCOMPARE(QByteArray(e.what()), QByteArray("Invalid data"));
    }
}

void TrackerMessageTest::readRawRefusesNullOrEmptyTarget()
{
    auto message = withBody(QByteArray::fromHex("01020304"));
    QVERIFY(message);
    char byte = 0;
    // With a null or zero-length target, readRaw returns 3 and takes nothing, so all 4 bytes stay
    // unread. read with length 0 throws that same code.
    QCOMPARE(message->readRaw(nullptr, 1), 3);
    QCOMPARE(message->readRaw(&byte, 0), 3);
    QCOMPARE(message->unreadSize(), 4);
    QCOMPARE(codeOf([&] { message->read(&byte, 0); }), 3u);
}

void TrackerMessageTest::copyKeepsReadPositions()
{
    TrackerMessage original;
    original.type = ADD_ATTENDANCE_CMD;
    original.reference = 9;
    original.broadcast = 1;
    for (qint32 i = 0; i < 40; ++i) // 160 bytes: two chunks
        original.writeInt32(&i);
    const QByteArray everything = sentBytes(original);
    // 35 reads take 140 of the 160 bytes, leaving 20.
    for (int i = 0; i < 35; ++i) { // into the second chunk
        qint32 skipped;
        original.readInt32(&skipped);
    }

    // Copying draws no new number from the shared counter; the copy carries the original's.
    const int sequenceBefore = messageSequence.load();
    TrackerMessage copy(original);
    QCOMPARE(messageSequence.load(), sequenceBefore);
    QCOMPARE(copy.sequence, original.sequence);
    QCOMPARE(copy.type, original.type);
    QCOMPARE(copy.reference, original.reference);
    QCOMPARE(copy.broadcast, original.broadcast);
    QCOMPARE(copy.receivedLength(), original.receivedLength());
    QCOMPARE(copy.unreadSize(), 20);

    qint32 next = 0;
    // The copy resumes where the original stopped, at the 36th value, 35.
    copy.readInt32(&next);
    QCOMPARE(next, 35);
    // Sending sends every chunk still held, whole, whatever was read of it.
    const QByteArray fromOriginal = sentBytes(original);
    QCOMPARE(sentBytes(copy), fromOriginal);
    // Together these allow only a tail of the full 160-byte body that is longer than the 20 unread
    // bytes, so bytes already read are still sent.
    QVERIFY(everything.endsWith(fromOriginal.mid(40)));
    QVERIFY(fromOriginal.size() > 40 + 20);
}

// The request still has its le32(1) unread when clearBody runs. The reply body must hold only the
// 4 bytes written afterwards.
void TrackerMessageTest::clearBodyBeforeReplying()
{
    auto request = withBody(frames::text("E001") + frames::le32(1));
    QVERIFY(request);
    std::string employeeId;
    request->readString(employeeId);
    request->clearBody();
    const qint32 code = 1792;
    request->writeInt32(&code);
    QCOMPARE(bodyOf(*request), frames::le32(1792));
}

void TrackerMessageTest::sequencesAreConsecutive()
{
    TrackerMessage first;
    TrackerMessage second;
    QCOMPARE(second.sequence, first.sequence + 1);
    const QByteArray frame = frames::emptyRequest();
    int error = 0;
    // Parsing builds a message, which draws a counter value, before the header's sequence of 3
    // from frames::emptyRequest replaces it.
    std::unique_ptr<TrackerMessage> received(
        TrackerMessage::parseMessage(frame.constData(), int(frame.size()), &error));
    QCOMPARE(received->sequence, 3); // the sender's
    TrackerMessage third;
    QCOMPARE(third.sequence, second.sequence + 2); // the parsed one took a value too
}

// Four threads make 2000 messages each at once. Numbers must rise within each thread and all 8000
// must differ, and a span of 7999 between the largest and smallest shows none was skipped.
void TrackerMessageTest::sequencesAreUniqueAcrossThreads()
{
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    std::vector<std::vector<int>> seen(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&seen, t] {
            for (int i = 0; i < perThread; ++i)
                seen[t].push_back(TrackerMessage().sequence);
        });
    }
    for (auto &worker : workers)
        worker.join();

    std::set<int> all;
    for (const auto &list : seen) {
        for (size_t i = 1; i < list.size(); ++i)
            QVERIFY(list[i] > list[i - 1]);
        all.insert(list.begin(), list.end());
    }
    QCOMPARE(all.size(), size_t(threads * perThread));
    QCOMPARE(*all.rbegin() - *all.begin(), threads * perThread - 1);
}

// After registration the type is known by name. A QVariant round trip keeps the type, the sequence
// and the unread body, which reads back as E001.
void TrackerMessageTest::travelsAsMetaType()
{
    registerTrackerMessageMetaType();
    QVERIFY(QMetaType::fromName("TrackerMessage").isValid());

    TrackerMessage message;
    message.type = EDIT_ATTENDANCE_CMD;
    message.writeString("E001");
    const QVariant variant = QVariant::fromValue(message);
    TrackerMessage arrived = variant.value<TrackerMessage>();
    QCOMPARE(arrived.type, int(EDIT_ATTENDANCE_CMD));
    QCOMPARE(arrived.sequence, message.sequence);
    std::string employeeId;
    arrived.readString(employeeId);
    QCOMPARE(employeeId, std::string("E001"));
}

// Runs the slots with a core application object and no GUI.
QTEST_GUILESS_MAIN(TrackerMessageTest)
#include "tst_trackermessage.moc"
