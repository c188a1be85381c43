/*
 * Renders captured byte streams as text with streamText under the station cap, and checks that
 * text. Each row gives lines that must appear in order, strings that must not appear anywhere, and
 * whether the stream must be reported broken.
 */
#include <QTest>

#include "handwrittenframes.h"
#include "messagetext.h"
#include "network/messagestream.h"
#include "network/messagetypes.h"

// The text of captured streams, under TZ=UTC.
class MessageDumpTest : public QObject
{
    Q_OBJECT

private slots:
    void streams_data();
    void streams();
};

void MessageDumpTest::streams_data()
{
    using frames::le32;
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("lines"); // each must appear, in this order
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<bool>("broken");

    // Every hand-written frame, joined into one stream; the lines cover headers, fields and dates.
    QTest::newRow("every frame")
        << frames::all().join()
        << QStringList{"#1 at byte 0: GET_DB_REQUEST (1) reference 7 sequence 3 version 1 broadcast 0 length 40",
                       "#2 at byte 40: GET_DB_REQUEST_NACK (3) reference 7",
                       "  result code 1792",
                       "  Department ID 12 DeptName \"Other\"",
                       "Password (16 bytes)",
                       "templates [ID 31 eye 1 16 bytes] photo 25 bytes",
                       "EventTime 2014-05-06 08:30:00",
                       "EndDate 2014-05-31 23:59:59"}
        << QStringList{"5e884898da280471", "aB3dE9", "broken"} << false;
    // A complete message followed by bytes that are not a header, so the text reports the break
    // and no second message.
    QTest::newRow("bad header after a message")
        << frames::nack() + QByteArray("Kestrel") + QByteArray(40, 'x')
        << QStringList{"#1 at byte 0", "stream broken after byte 44 (code 7)"} << QStringList{"#2"} << true;
    // The reader's exception text and the body bytes in hex must both appear.
    QTest::newRow("body that does not read as its type")
        << frames::frame(ADD_DEPARTMENT_CMD, 0, 1, 1, le32(12) + le32(50) + "Other")
        << QStringList{"body does not read as its type (Failed to identify employee.)",
                       "  0c 00 00 00 32 00 00 00 4f 74 68 65 72"}
        << QStringList{} << false;
    // The body carries four bytes beyond its record, and they are shown in hex after it.
    QTest::newRow("bytes left over")
        << frames::frame(ADD_BULLETIN_EVENT, 0, 1, 0, le32(5) + le32(6))
        << QStringList{"bulletin ID 5", "4 bytes left over:", "  06 00 00 00"} << QStringList{} << false;
    QTest::newRow("lists")
        << frames::frame(DELETE_EMPLOYEE_CMD, 0, 1, 1, le32(2) + frames::text("E1") + frames::text("E2"))
            + frames::frame(DELETE_BULLETIN_CMD, 0, 2, 1, le32(2) + le32(4) + le32(9))
        << QStringList{"2 employees: \"E1\", \"E2\"", "2 bulletins: 4, 9"} << QStringList{} << false;
    // A 70-byte prefix of an event frame is reported as unfinished, not as a message and not as
    // broken.
    QTest::newRow("unfinished message")
        << frames::event().left(70)
        << QStringList{"70 bytes of an unfinished message at byte 0"} << QStringList{"#1"} << false;
}

void MessageDumpTest::streams()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    QFETCH(bool, broken);
    // Starts at the opposite of the expected value, so the comparison fails unless streamText sets
    // the flag.
    bool wasBroken = !broken;
    const QString text = streamText(stream, MessageStream::STATION_MESSAGE_CAP, &wasBroken);
    QCOMPARE(wasBroken, broken);
    qsizetype from = 0;
    for (const QString &line : lines) {
        const qsizetype at = text.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(line + "\nnot found in:\n" + text));
        // Each search starts after the previous match, so the lines must appear in order: if one
        // match ends at 50, the next is searched from 50.
        from = at + line.size();
    }
    for (const QString &line : absent)
        QVERIFY2(!text.contains(line), qPrintable(line));
}

QTEST_GUILESS_MAIN(MessageDumpTest)
#include "tst_messagedump.moc"
