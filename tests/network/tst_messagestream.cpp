#include <QTest>

#include <memory>

#include <QTcpServer>
#include <QTcpSocket>

#include "handwrittenframes.h"
#include "network/messagestream.h"
#include "network/messagetypes.h"
#include "network/trackermessage.h"
#include "sentbytes.h"

// Reassembly over a real loopback connection. The sender writes the pieces a
// row gives and waits until the receiver has read each one before it writes
// the next, so the receiver's reads end where the pieces end.

namespace {

// A department whose name is a whole empty-body request, header and all.
QByteArray departmentNamedLikeAHeader()
{
    return frames::frame(ADD_DEPARTMENT_CMD, 0, 21, 1,
                         frames::le32(3) + frames::sized(frames::emptyRequest()));
}

} // namespace

class MessageStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void overLoopback_data();
    void overLoopback();
    void readsAtMessageEnds();

private:
    QTcpServer *m_server = nullptr;
    QTcpSocket *m_sender = nullptr;
    QTcpSocket *m_receiver = nullptr;
    std::unique_ptr<MessageStream> m_stream;
    QList<QByteArray> m_arrived; // each message as it would be sent again
    qint64 m_bytesRead = 0;
    int m_reads = 0;
};

void MessageStreamTest::init()
{
    m_stream = std::make_unique<MessageStream>(MessageStream::STATION_MESSAGE_CAP);
    m_arrived.clear();
    m_bytesRead = 0;
    m_reads = 0;

    m_server = new QTcpServer(this);
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    m_sender = new QTcpSocket(this);
    m_sender->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(m_sender->waitForConnected(5000));
    QTRY_VERIFY(m_server->hasPendingConnections());
    m_receiver = m_server->nextPendingConnection();
    connect(m_receiver, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = m_receiver->readAll();
        m_bytesRead += bytes.size();
        ++m_reads;
        m_stream->append(bytes);
        while (auto message = m_stream->takeMessage())
            m_arrived.append(sentBytes(*message));
    });
}

void MessageStreamTest::cleanup()
{
    delete m_sender;
    m_sender = nullptr;
    delete m_server; // deletes the receiver too
    m_server = nullptr;
    m_receiver = nullptr;
    m_stream.reset();
}

void MessageStreamTest::overLoopback_data()
{
    QTest::addColumn<QList<QByteArray>>("messages");
    QTest::addColumn<QList<int>>("pieces"); // sizes; the rest goes in a last piece

    const QByteArray employee = frames::employee();
    QTest::newRow("two messages in one write")
        << QList<QByteArray>{frames::nack(), frames::department()} << QList<int>{};
    QTest::newRow("one message over three writes")
        << QList<QByteArray>{employee} << QList<int>{30, 100};
    QTest::newRow("header split 1 + 39")
        << QList<QByteArray>{frames::event()} << QList<int>{1, 39};
    QTest::newRow("header split 39 + 1, then an empty body")
        << QList<QByteArray>{frames::emptyRequest(), frames::nack()} << QList<int>{39, 1, 40, 3};
    QList<int> single(40 + 44, 1);
    QTest::newRow("byte at a time")
        << QList<QByteArray>{frames::emptyRequest(), frames::nack()} << single;
    // A read that begins with a whole header inside the body is still body.
    QTest::newRow("body holding \"Kestravion\"")
        << QList<QByteArray>{departmentNamedLikeAHeader(), frames::event()} << QList<int>{48, 40};
    QTest::newRow("a message with the first bytes of the next")
        << QList<QByteArray>{frames::department(), frames::bulletin(), frames::nack()}
        << QList<int>{53 + 10, int(frames::bulletin().size()) - 10 + 20};
    QTest::newRow("every frame, cut anywhere")
        << frames::all() << QList<int>{45, 7, 200, 1, 90};
}

void MessageStreamTest::overLoopback()
{
    QFETCH(QList<QByteArray>, messages);
    QFETCH(QList<int>, pieces);
    const QByteArray stream = messages.join();

    qint64 written = 0;
    int writes = 0;
    auto writePiece = [&](const QByteArray &piece) {
        QVERIFY(m_sender->write(piece) == piece.size());
        QVERIFY(m_sender->flush() || m_sender->bytesToWrite() == 0);
        written += piece.size();
        ++writes;
        QTRY_COMPARE(m_bytesRead, written);
    };
    for (int size : pieces) {
        writePiece(stream.mid(written, size));
        if (QTest::currentTestFailed())
            return;
    }
    if (written < stream.size())
        writePiece(stream.mid(written));
    if (QTest::currentTestFailed())
        return;

    QVERIFY(m_reads >= writes); // no two pieces arrived in one read
    QCOMPARE(m_arrived, messages);
    QVERIFY(!m_stream->isBroken());
    QCOMPARE(m_stream->pendingLength(), 0);
    QVERIFY(!m_stream->hasMessage());
}

// A message is handed out in the read that brings its last byte.
void MessageStreamTest::readsAtMessageEnds()
{
    const QByteArray employee = frames::employee();
    m_sender->write(employee.left(employee.size() - 1));
    QTRY_COMPARE(m_bytesRead, employee.size() - 1);
    QVERIFY(m_arrived.isEmpty());
    QCOMPARE(m_stream->pendingLength(), employee.size() - 1);

    m_sender->write(employee.right(1) + frames::nack().left(5));
    QTRY_COMPARE(m_arrived.size(), 1);
    QCOMPARE(m_arrived.first(), employee);
    QCOMPARE(m_stream->pendingLength(), 5);
}

QTEST_GUILESS_MAIN(MessageStreamTest)
#include "tst_messagestream.moc"
