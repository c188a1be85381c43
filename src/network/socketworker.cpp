#include "network/socketworker.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>

#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include "core/retexcept.h"
#include "core/threadhandover.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "network/stationslots.h"
#include "network/trackermessage.h"
#include "platform/socketdescriptor.h"

namespace {

constexpr int TYPE_OFFSET = 15;
constexpr int BROADCAST_FLAG_OFFSET = 31;

std::atomic<qint64> unsentOfAll{0};

// What a station may send; the answers go back to it alone.
bool isStationRequest(int type)
{
    return type == GET_DB_REQUEST || type == ADD_ATTENDANCE_REQUEST || type == GET_SERVER_TIME_REQUEST
        || type == NO_OPERATION;
}

// The whole company: the reply to a station's request, or a push to all.
bool isCompanyFrame(const QByteArray &header)
{
    const qint32 type = qFromLittleEndian<qint32>(header.constData() + TYPE_OFFSET);
    return type == GET_DB_REQUEST_ACK || type == CHANGE_SERVER_DB_CMD;
}

} // namespace

SocketWorker::SocketWorker(qintptr socketDescriptor, int id, QObject *parent)
    : QObject(parent), m_descriptor(socketDescriptor), m_id(id)
{
    m_accepted.start();
}

SocketWorker::~SocketWorker()
{
    slotReleaseSocket();
}

void SocketWorker::countUnsent()
{
    const qint64 unsent = m_socket ? m_socket->bytesToWrite() : 0;
    unsentOfAll += unsent - m_unsentCounted;
    m_unsentCounted = unsent;
}

void SocketWorker::setOverLimit(bool overLimit)
{
    m_overLimit = overLimit;
}

void SocketWorker::setLimits(const ConnectionLimits &limits)
{
    m_limits = limits;
}

void SocketWorker::setStationSlots(std::shared_ptr<StationSlots> stationSlots)
{
    m_slots = std::move(stationSlots);
}

void SocketWorker::doWork()
{
    m_socket = new QTcpSocket(this);
    m_writeTimer = new QTimer(this);
    m_writeTimer->setSingleShot(true);
    connect(m_writeTimer, &QTimer::timeout, this, &SocketWorker::slotAbortConnection);
    m_companyRequestTimer = new QTimer(this);
    m_companyRequestTimer->setSingleShot(true);
    connect(m_companyRequestTimer, &QTimer::timeout, this, &SocketWorker::slotAbortConnection);
    connect(m_socket, &QTcpSocket::readyRead, this, &SocketWorker::slotReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &SocketWorker::slotDisconnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &SocketWorker::slotBytesWritten);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &SocketWorker::error);

    if (!m_socket->setSocketDescriptor(m_descriptor)) {
        emit error(m_socket->error());
        // The socket did not take the descriptor over, and nothing will ever
        // disconnect: close it and leave the server's list now.
        closeSocketDescriptor(m_descriptor);
        markFinished();
        return;
    }
    m_connected = true;
    m_socket->setReadBufferSize(READ_BUFFER_BYTES);
    // A station waits for every reply: send each at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    enableKeepAlive(*m_socket, m_limits.keepAlive);
    // Counted from the accept: a thread slow to start gives no extra time.
    if (!m_station)
        m_companyRequestTimer->start(int(std::max<qint64>(0, m_limits.companyRequestTimeoutMs - m_accepted.elapsed())));
    if (m_socket->bytesAvailable() > 0)
        slotReadyRead();
}

void SocketWorker::slotReadyRead()
{
    while (m_socket && m_connected && !isClosing() && !isBacklogged() && m_socket->bytesAvailable() > 0)
        processReceivedBytes(m_socket->readAll());
}

void SocketWorker::processReceivedBytes(const QByteArray &data)
{
    if (m_station)
        m_slots->heardFrom(m_id);
    m_stream.append(data);
    dispatchReadyMessages();
}

void SocketWorker::dispatchReadyMessages()
{
    while (m_connected && !isClosing() && !isBacklogged()) {
        std::unique_ptr<TrackerMessage> message = m_stream.takeMessage();
        if (!message)
            break;
        slotNewRequest(m_id, message.release());
    }
    // The next message's start can no longer be found in the stream.
    if (m_stream.isBroken() && !m_stream.hasMessage())
        slotAbortConnection();
}

bool SocketWorker::isClosing() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ClosingState;
}

qint64 SocketWorker::unsentBytes() const
{
    return (m_socket ? m_socket->bytesToWrite() : 0) + m_unfedBytes;
}

bool SocketWorker::isBacklogged() const
{
    const qint64 unsent = unsentBytes();
    return unsent > MAX_UNSENT_BYTES || (unsent > 0 && unsentOfAll.load() > MAX_UNSENT_TOTAL);
}

qint64 SocketWorker::unsentBound() const
{
    return m_companyBytes + m_limits.unsentMarginBytes;
}

void SocketWorker::slotNewRequest(int ID, TrackerMessage *msg)
{
    std::unique_ptr<TrackerMessage> request(msg);
    takeSlotFor(*request);
    if (!m_connected)
        return;
    if (m_overLimit)
        request->type = TOO_MANY_CONNECTIONS_REQUEST;
    else if (!isStationRequest(request->type))
        return;
    const MessageHandlerFunc handler = MessageHandler::findHandler(request->type);
    if (!handler)
        return;
    try {
        const std::unique_ptr<TrackerMessage> reply(handler(request.release()));
        if (reply)
            sendMessageToClient(ID, reply.get());
    } catch (const std::exception &) {
        // A body the handler could not read: the station gets no answer and
        // its request times out; the connection goes on.
    }
    // The station has been told; holding the connection would only keep a
    // slot that another station may need.
    if (m_overLimit)
        slotDisconnectFromHost();
}

void SocketWorker::takeSlotFor(const TrackerMessage &request)
{
    if (m_station || m_overLimit || !m_slots)
        return;
    if (request.type != GET_DB_REQUEST) {
        // Served without a slot while one is free; told off like a station
        // beyond the limit when none is.
        if (m_slots->isFull()) {
            m_overLimit = true;
            m_slots->release(m_id);
        }
        return;
    }
    const StationSlots::ClaimResult result = m_slots->claim(m_id);
    switch (result.claim) {
    case StationSlots::Claim::Granted:
        m_station = true;
        if (m_companyRequestTimer)
            m_companyRequestTimer->stop();
        if (result.displaced != 0)
            emit displacedStation(result.displaced);
        break;
    case StationSlots::Claim::Full:
        m_overLimit = true;
        break;
    case StationSlots::Claim::PushedOut:
        slotAbortConnection();
        break;
    }
}

bool SocketWorker::holdsSlot() const
{
    return !m_overLimit && (m_station || !m_slots);
}

void SocketWorker::sendMessageToClient(int ID, TrackerMessage *msg)
{
    if (!m_connected || (ID != m_id && ID != ALL_CLIENTS_ID))
        return;
    msg->broadcast = ID == ALL_CLIENTS_ID ? 1 : 0;
    sendFrame(ID, msg->framePieces());
}

void SocketWorker::slotGetResponse(int ID, const QByteArrayList &frame)
{
    // Queued from the server's thread, which marked the frame's pieces.
    takeHandedOver(frame.constData());
    sendFrame(ID, frame);
}

void SocketWorker::slotGetRequest(int ID, const QByteArrayList &frame)
{
    takeHandedOver(frame.constData());
    sendFrame(ID, frame);
}

void SocketWorker::sendFrame(int ID, QByteArrayList frame)
{
    if (!m_connected || !m_socket || (ID != m_id && ID != ALL_CLIENTS_ID) || !m_socket->isWritable())
        return;
    // The company's changes go to its stations only.
    if (ID == ALL_CLIENTS_ID && !holdsSlot())
        return;
    if (frame.isEmpty() || frame.front().size() < TrackerMessage::HEADER_SIZE)
        return;
    const char flag = ID == ALL_CLIENTS_ID ? 1 : 0;
    if (frame.front().at(BROADCAST_FLAG_OFFSET) != flag)
        frame.front()[BROADCAST_FLAG_OFFSET] = flag;
    const bool company = isCompanyFrame(frame.front());
    qint64 frameBytes = 0;
    for (QByteArray &piece : frame) {
        frameBytes += piece.size();
        m_unfedBytes += piece.size();
        m_unfed.push_back(std::move(piece));
    }
    if (company)
        m_companyBytes = std::max(m_companyBytes, frameBytes);
    feedSocket();
    if (!m_socket)
        return;
    if (unsentBytes() > unsentBound()) {
        // Kept, this would hold every later change for a station that does
        // not read them: it reconnects and is sent the whole company.
        slotAbortConnection();
        return;
    }
    countUnsent();
    if (!m_writeTimer->isActive())
        m_writeTimer->start(m_limits.writeTimeoutMs);
}

void SocketWorker::feedSocket(bool everything)
{
    while (m_socket && !m_unfed.empty() && (everything || m_socket->bytesToWrite() < FEED_BYTES)) {
        const QByteArray &piece = m_unfed.front();
        qint64 handed = 0;
        if (everything) {
            // The socket closes after this and must hold the rest itself.
            // Queued by reference, a piece other connections share is still
            // held once.
            const QByteArray rest = m_frontFed == 0 ? piece : piece.mid(m_frontFed);
            handed = m_socket->write(rest) == rest.size() ? rest.size() : -1;
        } else {
            // Copied in slices rather than queued by reference: the piece
            // may be a cached employee that other connections send too, and
            // a socket holding it would let go of it inside Qt, where the
            // thread sanitizer cannot see the hand-over. The copy costs a
            // memcpy per byte sent and no more than FEED_BYTES per socket.
            const qint64 slice = std::min<qint64>(piece.size() - m_frontFed, FEED_BYTES);
            handed = m_socket->write(piece.constData() + m_frontFed, slice) == slice ? slice : -1;
        }
        if (handed < 0) {
            slotAbortConnection();
            return;
        }
        m_frontFed += handed;
        m_unfedBytes -= handed;
        if (m_frontFed == piece.size()) {
            m_unfed.pop_front();
            m_frontFed = 0;
        }
    }
}

void SocketWorker::dropUnfed()
{
    m_unfed.clear();
    m_unfedBytes = 0;
    m_frontFed = 0;
}

void SocketWorker::slotBytesWritten()
{
    if (!m_socket)
        return;
    feedSocket();
    if (!m_socket)
        return;
    countUnsent();
    // The time-out runs from the last progress, so a slow station that keeps
    // reading is served to the end.
    if (unsentBytes() == 0)
        m_writeTimer->stop();
    else
        m_writeTimer->start(m_limits.writeTimeoutMs);
    if (!isBacklogged()) {
        dispatchReadyMessages();
        slotReadyRead();
    }
}

void SocketWorker::slotDisconnected()
{
    if (m_connected && m_socket) {
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    dropUnfed();
    countUnsent();
    m_connected = false;
    if (m_writeTimer)
        m_writeTimer->stop();
    if (m_companyRequestTimer)
        m_companyRequestTimer->stop();
    markFinished();
}

void SocketWorker::markFinished()
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(m_id);
}

void SocketWorker::slotDisconnectFromHost()
{
    // What is queued still goes before the connection closes.
    feedSocket(true);
    if (m_socket && m_connected)
        m_socket->close();
    else
        markFinished();
}

void SocketWorker::slotAbortConnection()
{
    if (m_socket && m_connected)
        m_socket->abort();
    // abort reports disconnected() for a connected socket; this covers one
    // that never connected.
    if (m_connected)
        slotDisconnected();
    markFinished();
}

void SocketWorker::slotReleaseSocket()
{
    delete m_writeTimer;
    m_writeTimer = nullptr;
    delete m_companyRequestTimer;
    m_companyRequestTimer = nullptr;
    if (m_socket) {
        m_socket->abort();
        delete m_socket;
        m_socket = nullptr;
    }
    dropUnfed();
    countUnsent();
    m_connected = false;
}
