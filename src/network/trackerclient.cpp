#include "network/trackerclient.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/attendanceevent.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "network/connectionlimits.h"
#include "network/companyreader.h"
#include "network/messagebytes.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "network/recordbodies.h"
#include "network/timermanager.h"
#include "network/trackermessage.h"
#include "services/clientcaches.h"

namespace {

// What a server sends to a station. Everything else is dropped unread: the
// station's own requests, the server's internal types, and type 11, which
// only slotAddEvent builds.
bool isServerToStationType(int type)
{
    switch (type) {
    case GET_DB_REQUEST_ACK:
    case GET_DB_REQUEST_NACK:
    case ADD_EMPLOYEE_CMD:
    case EDIT_EMPLOYEE_CMD:
    case DELETE_EMPLOYEE_CMD:
    case ADD_ATTENDANCE_REQUEST_ACK:
    case ADD_ATTENDANCE_REQUEST_NACK:
    case ADD_ATTENDANCE_CMD:
    case ADD_DEPARTMENT_CMD:
    case DELETE_DEPARTMENT_CMD:
    case EDIT_ATTENDANCE_CMD:
    case DELETE_ATTENDANCE_CMD:
    case GET_SERVER_TIME_ACK:
    case ADD_BULLETIN_CMD:
    case EDIT_BULLETIN_CMD:
    case DELETE_BULLETIN_CMD:
    case CHANGE_SERVER_TIME_CMD:
    case CHANGE_SERVER_DB_CMD:
    case TOO_MANY_CONNECTIONS_NACK:
        return true;
    default:
        return false;
    }
}

} // namespace

TrackerClient::TrackerClient(const QHostAddress &address, int port, QObject *parent)
    : QObject(parent)
    , m_address(address)
    , m_port(port)
    , m_socket(new QTcpSocket(this))
{
    registerNetworkMetaTypes();
    // The GUI thread takes the server's bytes a slice at a time, and the
    // rest waits in the network buffers: reading a large company never
    // holds the window still for long.
    m_socket->setReadBufferSize(READ_SLICE_BYTES);
    m_writeTimer.setSingleShot(true);
    connect(&m_writeTimer, &QTimer::timeout, this, &TrackerClient::abortConnection);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TrackerClient::slotError);
    connect(m_socket, &QTcpSocket::connected, this, &TrackerClient::slotConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &TrackerClient::slotDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TrackerClient::slotReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TrackerClient::slotBytesWritten);
    connect(this, &TrackerClient::requestToServer, this, &TrackerClient::slotRequestToServer, Qt::DirectConnection);
}

TrackerClient::~TrackerClient()
{
    // The socket is a child; it must not report into a half-destroyed client.
    m_socket->disconnect(this);
    clearPendingRequests();
}

bool TrackerClient::isConnected() const
{
    return m_connected && m_socket->isOpen() && m_socket->state() == QAbstractSocket::ConnectedState;
}

void TrackerClient::connectToServer()
{
    if (isConnected())
        return;
    m_socket->abort();
    resetStream();
    m_socket->connectToHost(m_address, quint16(m_port), QIODevice::ReadWrite);
}

void TrackerClient::disconnectFromServer()
{
    m_connected = false;
    m_writeTimer.stop();
    dropPendingRequests();
    m_socket->disconnectFromHost();
}

void TrackerClient::abortConnection()
{
    m_connected = false;
    m_writeTimer.stop();
    dropPendingRequests();
    m_socket->abort();
}

bool TrackerClient::isAddEventPending() const
{
    return m_pendingRequests.contains(m_lastAddEventReference);
}

void TrackerClient::slotConnected()
{
    m_connected = true;
    // Requests and replies are single small frames, each awaited: do not
    // hold them back to coalesce.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A server PC that loses power or its cable must not leave the station
    // waiting on a dead connection: the reconnect tick only runs once it ends.
    enableKeepAlive(*m_socket);
    dropPendingRequests();
    resetStream();
    slotGetServerDatabase();
    slotGetServerTime();
}

void TrackerClient::slotError(QAbstractSocket::SocketError)
{
    m_connected = false;
    emit showMessage(tr("Failed to connect to the server"),
                     tr("Cannot connect to server, please check server's IP!"));
}

void TrackerClient::slotDisconnected()
{
    m_connected = false;
    m_writeTimer.stop();
    dropPendingRequests();
}

void TrackerClient::slotReadyRead()
{
    // Reading exactly what the socket holds takes its buffer as it is,
    // without a copy (readAll would copy it).
    qint64 available;
    while ((available = m_socket->bytesAvailable()) > 0)
        processReceivedBytes(m_socket->read(available));
}

void TrackerClient::processReceivedBytes(const QByteArray &bytes)
{
    m_stream.append(bytes);
    while (std::unique_ptr<TrackerMessage> message = m_stream.takeMessage()) {
        const bool refused = message->type == TOO_MANY_CONNECTIONS_NACK;
        handleServerMessage(message.release());
        // The server has no slot for this station now: drop the connection
        // as if it were lost, so that the reconnect tick tries again.
        if (refused) {
            abortConnection();
            return;
        }
    }
    // The start of the next message can no longer be found.
    if (m_stream.isBroken())
        abortConnection();
    else
        readArrivingCompany();
}

void TrackerClient::resetStream()
{
    m_stream = MessageStream(MessageStream::SERVER_MESSAGE_CAP);
    m_companyMessage = nullptr;
    m_companyReader.reset();
}

void TrackerClient::readArrivingCompany()
{
    TrackerMessage *pending = m_stream.pendingMessage();
    if (!pending || (pending->type != GET_DB_REQUEST_ACK && pending->type != CHANGE_SERVER_DB_CMD))
        return;
    if (pending != m_companyMessage) {
        m_companyMessage = pending;
        m_companyReader = std::make_unique<CompanyReader>();
    }
    // The reply is on its way: a slow link is no time-out.
    if (pending->broadcast == 0) {
        if (TimerManager *timer = m_pendingRequests.value(pending->reference))
            timer->start();
    }
    try {
        m_companyReader->readAvailable(*pending);
    } catch (const std::exception &) {
        // The reader keeps the failure; the complete message reports it.
    }
}

void TrackerClient::handleServerMessage(TrackerMessage *msg)
{
    std::unique_ptr<TrackerMessage> message(msg);
    std::unique_ptr<CompanyReader> companyReader;
    if (message.get() == m_companyMessage) {
        companyReader = std::move(m_companyReader);
        m_companyMessage = nullptr;
    }
    if (!isServerToStationType(message->type))
        return;
    const MessageHandlerFunc handler = MessageHandler::findHandler(message->type);
    if (!handler)
        return;
    if (message->broadcast == 0)
        removePendingRequest(message->reference);
    if (settleCheckIn(*message))
        return;
    try {
        // A company read while it arrived is finished by its reader, as
        // the handler would read it whole.
        if (companyReader) {
            companyReader->finish(*message);
        } else {
            const std::unique_ptr<TrackerMessage> handled(handler(message.release()));
        }
    } catch (const std::exception &) {
        // The handler has freed the message; what it did before stays.
    }
}

void TrackerClient::slotAddEvent(const std::string &eventHash)
{
    auto *message = new TrackerMessage;
    message->type = ADD_ATTENDANCE_EVENT;
    message->reference = ++m_requestCounter;
    m_lastAddEventReference = message->reference;
    message->writeString(eventHash);
    const MessageHandlerFunc handler = MessageHandler::findHandler(ADD_ATTENDANCE_EVENT);
    if (!handler) {
        delete message;
        return;
    }
    std::unique_ptr<TrackerMessage> request;
    try {
        request.reset(handler(message));
    } catch (const std::exception &) {
        // No check-in queued under that Hash: nothing to send.
        return;
    }
    m_sentCheckIn.reset();
    try {
        TrackerMessage copy(*request);
        AttendanceEvent sent;
        readAttendanceEvent(copy, sent);
        const std::optional<int> unanswered = m_unanswered.typeOf(sent.EmployeeID);
        m_sentCheckIn = SentCheckIn{sent.EmployeeID, sent.EventType, unanswered == sent.EventType};
    } catch (const RetExcept &) {
        // Just written by the handler above; nothing to keep if it cannot be read.
    }
    // Kept, in the file too, before a byte of it goes out: from then on the
    // server may store it, and a station killed before the answer must still
    // repeat it after a restart.
    const bool kept = m_sentCheckIn && isConnected();
    if (kept)
        m_unanswered.remember(m_sentCheckIn->employeeId, m_sentCheckIn->eventType);
    emit requestToServer(request.get());
    // The check-in has left the queue either way; one that could not be
    // written (no connection) is not recorded, and the employee must know.
    // Told from the event loop, so that it follows whatever the caller shows
    // for a check-in it has just handed over.
    if (!m_pendingRequests.contains(m_lastAddEventReference)) {
        if (kept)
            forgetUnstoredCheckIn();
        QMetaObject::invokeMethod(this, [] {
            emit MessageHandler::getInstance()->raiseErrorAddEvent(VKR_CANNOT_CONNECT, true);
        }, Qt::QueuedConnection);
    }
}

void TrackerClient::slotRequestToServer(TrackerMessage *pRequest)
{
    if (!pRequest || !writeRequest(*pRequest))
        return;
    auto *timer = new TimerManager(this);
    timer->setInterval(m_requestTimeoutMs);
    timer->setRequest(*pRequest);
    connect(timer, &TimerManager::connectTimeout, this, &TrackerClient::slotConnectTimeOut);
    removePendingRequest(pRequest->reference);
    m_pendingRequests.insert(pRequest->reference, timer);
    timer->start();
}

bool TrackerClient::writeRequest(TrackerMessage &request)
{
    if (!isConnected())
        return false;
    const QByteArray bytes = messageBytes(request);
    if (m_socket->write(bytes) != bytes.size())
        return false;
    if (!m_writeTimer.isActive())
        m_writeTimer.start(m_writeTimeoutMs);
    return true;
}

void TrackerClient::slotBytesWritten()
{
    // The time-out runs from the last progress.
    if (m_socket->bytesToWrite() == 0)
        m_writeTimer.stop();
    else
        m_writeTimer.start(m_writeTimeoutMs);
}

void TrackerClient::sendEmptyRequest(int type)
{
    TrackerMessage request;
    request.type = type;
    request.reference = ++m_requestCounter;
    emit requestToServer(&request);
}

void TrackerClient::slotGetServerDatabase()
{
    sendEmptyRequest(GET_DB_REQUEST);
}

void TrackerClient::slotGetServerTime()
{
    sendEmptyRequest(GET_SERVER_TIME_REQUEST);
}

void TrackerClient::slotConnectTimeOut(int reference)
{
    removePendingRequest(reference);
    showRequestTimeout();
}

std::optional<int> TrackerClient::unansweredCheckInType(const std::string &employeeId)
{
    return m_unanswered.typeOf(employeeId);
}

void TrackerClient::forgetUnstoredCheckIn()
{
    // A repeat leaves the check-in it repeats kept: that one may be stored.
    if (m_sentCheckIn && !m_sentCheckIn->repeatsUnanswered)
        m_unanswered.forget(m_sentCheckIn->employeeId);
}

bool TrackerClient::settleCheckIn(const TrackerMessage &message)
{
    try {
        if (message.type == ADD_ATTENDANCE_REQUEST_ACK) {
            // Stored, also when the answer comes late: nothing is left to repeat.
            TrackerMessage copy(message);
            AttendanceEvent stored;
            readAttendanceEvent(copy, stored);
            m_unanswered.forget(stored.EmployeeID);
            return false;
        }
        if (message.type != ADD_ATTENDANCE_REQUEST_NACK || message.reference != m_lastAddEventReference
            || !m_sentCheckIn)
            return false;
        TrackerMessage copy(message);
        std::int32_t code = 0;
        copy.readInt32(&code);
        if (code != VKR_EVENT_IN_AFTER_OUT || !m_sentCheckIn->repeatsUnanswered) {
            // Refused, so not stored: nothing is left to repeat.
            forgetUnstoredCheckIn();
            return false;
        }
    } catch (const RetExcept &) {
        return false; // the handler meets the same bytes
    }
    const SentCheckIn recorded = *m_sentCheckIn;
    m_sentCheckIn.reset();
    m_unanswered.forget(recorded.employeeId);
    setCachedEmployeeWorking(recorded.employeeId, recorded.eventType == VKR_EVENT_IN ? 1 : 0);
    emit checkInRecordedEarlier(recorded.eventType, recorded.employeeId);
    return true;
}

void TrackerClient::showRequestTimeout()
{
    emit showMessage(tr("Request timeout"), tr("Cannot connect to server, request timeout!"));
}

void TrackerClient::removePendingRequest(int reference)
{
    const auto entry = m_pendingRequests.find(reference);
    if (entry == m_pendingRequests.end())
        return;
    TimerManager *timer = entry.value();
    m_pendingRequests.erase(entry);
    timer->stop();
    // It may be delivering its own time-out right now.
    timer->deleteLater();
}

void TrackerClient::clearPendingRequests()
{
    for (TimerManager *timer : std::as_const(m_pendingRequests)) {
        timer->stop();
        timer->deleteLater();
    }
    m_pendingRequests.clear();
}

void TrackerClient::dropPendingRequests()
{
    // The check-in stays kept as unanswered, as it was when it went out.
    const bool checkInDropped = isAddEventPending();
    clearPendingRequests();
    if (checkInDropped)
        showRequestTimeout();
}
