#include "network/trackerserver.h"

#include <cstdint>
#include <exception>
#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "core/queuedcall.h"
#include "core/threadhandover.h"
#include "network/employeewirecache.h"
#include "network/foreignwritewatcher.h"
#include "network/messagehandler.h"
#include "network/messagetypes.h"
#include "network/qmythread.h"
#include "network/serverbusy.h"
#include "network/serversettingsfault.h"
#include "network/socketworker.h"
#include "network/stationslots.h"
#include "network/trackermessage.h"
#include "platform/allocator.h"
#include "platform/socketdescriptor.h"

namespace {

constexpr int THREAD_END_WAIT_MS = 2000;

void writeInt(TrackerMessage &message, std::int32_t value)
{
    message.writeInt32(&value);
}

} // namespace

TrackerServer::TrackerServer(QObject *parent)
    : QTcpServer(parent)
    , m_slots(std::make_shared<StationSlots>(m_limits))
{
    registerNetworkMetaTypes();
    // Without a bound every connection thread keeps an arena of its own with
    // the peak of what it ever held.
    limitAllocatorArenas(ALLOCATOR_ARENAS);
    m_releaseMemory.setSingleShot(true);
    m_releaseMemory.setInterval(RELEASE_MEMORY_MS);
    connect(&m_releaseMemory, &QTimer::timeout, this, [] { releaseFreedMemory(); });
    connect(&m_listenRetry, &QTimer::timeout, this, [this] {
        if (!startServer())
            return;
        m_listenRetry.stop();
        m_waitingToListen = false;
    });
    m_foreignWrites = new ForeignWriteWatcher([this](TrackerMessage &message) {
        message.reference = ++referenceCounter;
        sendToAll(message);
    }, this);
    // Changes made while no server ran were told to nobody.
    EmployeeWireCache::instance().forgetAll();
}

TrackerServer::~TrackerServer()
{
    // The connection threads are children; each ends its thread before it
    // goes (QMyThread's destructor).
    endWorkerThreads();
    EmployeeWireCache::instance().forgetAll();
}

void TrackerServer::setAddress(const QHostAddress &address)
{
    m_address = address;
}

QHostAddress TrackerServer::getAddress() const
{
    return m_address;
}

void TrackerServer::setPort(int port)
{
    m_port = port;
}

int TrackerServer::getPort() const
{
    return m_port;
}

void TrackerServer::setWriteTimeout(int milliseconds)
{
    m_limits.writeTimeoutMs = milliseconds;
}

void TrackerServer::setConnectionLimits(const ConnectionLimits &limits)
{
    m_limits = limits;
    m_slots->setLimits(limits);
}

int TrackerServer::servedCount() const
{
    return m_slots->stationCount();
}

bool TrackerServer::startServer()
{
    if (m_port < 0 || m_port > 65535) {
        m_startFailure = VKR_SERVER_PORT_SETTING_INVALID;
        return false;
    }
    const QHostAddress address = m_address.isNull() ? QHostAddress(QHostAddress::Any) : m_address;
    m_startFailure = listenAddressFault(address);
    if (m_startFailure != VKR_OK)
        return false;
    const bool listens = listen(address, quint16(m_port));
    m_startFailure = listens ? VKR_OK : listenFailure(serverError(), address);
    m_boundPort = listens ? int(serverPort()) : 0;
    // Before the first connection is taken from the event loop, and before
    // the server counts as listening: the start reads the company, which
    // may wait for the program's own writes.
    if (listens)
        m_foreignWrites->start();
    m_listening = listens;
    if (listens)
        emit listening();
    return listens;
}

void TrackerServer::retryListening(int intervalMs)
{
    // Whatever held the port or the address (another program's connection
    // right after a boot, a network not up yet) may let go of it later.
    m_waitingToListen = true;
    m_listenRetry.start(intervalMs);
}

void TrackerServer::incomingConnection(qintptr socketDescriptor)
{
    // A flood of connections that come and go faster than their threads
    // end: the ones beyond the bound get no thread.
    if (connectionThreadCount() >= m_limits.connectionThreads) {
        closeSocketDescriptor(socketDescriptor);
        return;
    }
    auto *worker = new SocketWorker(socketDescriptor, ++m_lastWorkerId);
    worker->setLimits(m_limits);
    worker->setStationSlots(m_slots);
    auto *thread = new QMyThread(this, worker);
    if (m_limits.threadStackBytes != 0)
        thread->setStackSize(m_limits.threadStackBytes);
    worker->moveToThread(thread);

    connect(thread, &QThread::started, worker, &SocketWorker::doWork);
    connect(worker, &SocketWorker::finished, thread, &QThread::quit);
    connect(worker, &SocketWorker::finished, this, &TrackerServer::slotSocketDisconnected);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker, &SocketWorker::error, this, &TrackerServer::slotSocketError);
    connect(worker, &SocketWorker::displacedStation, this, &TrackerServer::closeConnection);
    connect(this, &TrackerServer::disconnect, worker, &SocketWorker::slotDisconnectFromHost);
    connect(this, &TrackerServer::abortConnections, worker, &SocketWorker::slotAbortConnection);
    connect(worker, &SocketWorker::broadCastResponse, this, &TrackerServer::slotBroadCastResponse);
    connect(this, &TrackerServer::respondToClient, worker, &SocketWorker::slotGetResponse);
    connect(this, &TrackerServer::requestToClient, worker, &SocketWorker::slotGetRequest);
    // Too many connections wait for their first company-data request: the
    // longest waiting goes, so that a new station always gets in.
    closeConnection(m_slots->admit(worker->id()));
    if (!thread->startServing()) {
        // The worker never took the socket over.
        m_slots->release(worker->id());
        closeSocketDescriptor(socketDescriptor);
        delete thread;
        return;
    }
    workers.insert(worker->id(), worker);
}

int TrackerServer::connectionThreadCount() const
{
    // A thread that has ended is deleted later, from this thread's loop.
    return int(findChildren<QMyThread *>(Qt::FindDirectChildrenOnly).size());
}

void TrackerServer::closeConnection(int ID)
{
    if (SocketWorker *worker = workers.value(ID))
        queueCall(worker, [worker] { worker->slotAbortConnection(); });
}

void TrackerServer::slotSocketError(QAbstractSocket::SocketError)
{
    // Each worker deals with its own socket.
}

void TrackerServer::slotSocketDisconnected(int ID)
{
    workers.remove(ID);
    m_slots->release(ID);
    // Not restarted by further ends: a steady stream of short connections
    // still releases once a second.
    if (!m_releaseMemory.isActive())
        m_releaseMemory.start();
}

void TrackerServer::slotBroadCastResponse(int, TrackerMessage *msg)
{
    const std::unique_ptr<TrackerMessage> owned(msg);
    m_foreignWrites->told(*msg);
    msg->broadcast = 1;
    const QByteArrayList frame = msg->framePieces();
    markHandedOver(frame.constData());
    emit respondToClient(ALL_CLIENTS_ID, frame);
}

void TrackerServer::sendToAll(TrackerMessage &message)
{
    // What the stations hold from now on: compared with the file after
    // another program's writes.
    m_foreignWrites->told(message);
    message.broadcast = 1;
    const QByteArrayList frame = message.framePieces();
    // The workers share the frame's pieces: written here, read on their threads.
    markHandedOver(frame.constData());
    emit requestToClient(ALL_CLIENTS_ID, frame);
}

void TrackerServer::sendCommand(int type, const BodyWriter &writeBody, bool runHandler, int commandType)
{
    try {
        auto message = std::make_unique<TrackerMessage>();
        message->type = type;
        message->reference = ++referenceCounter;
        writeBody(*message);
        if (runHandler) {
            const MessageHandlerFunc handler = MessageHandler::findHandler(type);
            if (!handler)
                return;
            message.reset(handler(message.release()));
            if (!message)
                return;
        }
        // A database push that could not read the database is not sent: the
        // stations keep what they have.
        if (message->type == GET_DB_REQUEST_NACK)
            return;
        if (commandType != 0)
            message->type = commandType;
        sendToAll(*message);
    } catch (const std::exception &) {
        // The record could not be read or written: the stations learn of the
        // change at the next full database push.
    }
}

void TrackerServer::slotAddEmployee(const std::string &employeeId)
{
    EmployeeWireCache::instance().forgetEmployee(employeeId);
    sendCommand(ADD_EMPLOYEE_EVENT, [&](TrackerMessage &m) { m.writeString(employeeId); }, true);
}

void TrackerServer::slotEditEmployee(const std::string &employeeId)
{
    EmployeeWireCache::instance().forgetEmployee(employeeId);
    sendCommand(EDIT_EMPLOYEE_EVENT, [&](TrackerMessage &m) { m.writeString(employeeId); }, true);
}

void TrackerServer::slotDeleteEmployee(const QStringList &employeeIds)
{
    for (const QString &id : employeeIds)
        EmployeeWireCache::instance().forgetEmployee(id.toStdString());
    sendCommand(DELETE_EMPLOYEE_CMD, [&](TrackerMessage &m) {
        writeInt(m, std::int32_t(employeeIds.size()));
        for (const QString &id : employeeIds)
            m.writeString(id.toStdString());
    }, false);
}

void TrackerServer::sendEventCommand(int type, const std::string &employeeId, VKR_EVENT_TYPE eventType)
{
    sendCommand(type, [&](TrackerMessage &m) {
        m.writeString(employeeId);
        writeInt(m, std::int32_t(eventType));
    }, false);
}

void TrackerServer::slotAddAttendaceEvent(const std::string &employeeId, VKR_EVENT_TYPE eventType)
{
    sendEventCommand(ADD_ATTENDANCE_CMD, employeeId, eventType);
}

void TrackerServer::slotEditAttendaceEvent(const std::string &employeeId, VKR_EVENT_TYPE eventType)
{
    sendEventCommand(EDIT_ATTENDANCE_CMD, employeeId, eventType);
}

void TrackerServer::slotDeleteAttendaceEvent(const std::string &employeeId, VKR_EVENT_TYPE eventType)
{
    sendEventCommand(DELETE_ATTENDANCE_CMD, employeeId, eventType);
}

void TrackerServer::slotAddDepartment(const std::string &departmentName)
{
    sendCommand(ADD_DEPARTMENT_EVENT, [&](TrackerMessage &m) { m.writeString(departmentName); }, true);
}

void TrackerServer::slotDeleteDepartment(const QList<std::string> &departmentNames)
{
    // Its employees have moved to no department.
    EmployeeWireCache::instance().forgetAll();
    sendCommand(DELETE_DEPARTMENT_CMD, [&](TrackerMessage &m) {
        writeInt(m, std::int32_t(departmentNames.size()));
        for (const std::string &name : departmentNames)
            m.writeString(name);
    }, false);
}

void TrackerServer::slotAddBulletinForAll(int bulletinId)
{
    sendCommand(ADD_BULLETIN_EVENT, [&](TrackerMessage &m) { writeInt(m, bulletinId); }, true);
}

void TrackerServer::slotEditBulletinForAll(int bulletinId)
{
    sendCommand(EDIT_BULLETIN_EVENT, [&](TrackerMessage &m) { writeInt(m, bulletinId); }, true);
}

void TrackerServer::slotDeleteBulletinForAll(const QList<int> &bulletinIds)
{
    sendCommand(DELETE_BULLETIN_CMD, [&](TrackerMessage &m) {
        writeInt(m, std::int32_t(bulletinIds.size()));
        for (int id : bulletinIds)
            writeInt(m, id);
    }, false);
}

void TrackerServer::slotServerTimeChange()
{
    sendCommand(CHANGE_SERVER_TIME_EVENT, [](TrackerMessage &) {}, true, CHANGE_SERVER_TIME_CMD);
    slotServerDBChange();
}

void TrackerServer::slotServerDBChange()
{
    // The database change that set the flag is over, and the handler
    // refuses while it is set.
    setServerBusy(false);
    EmployeeWireCache::instance().forgetAll();
    // Before the push reads it: a write of another program in between is
    // then told again rather than lost.
    m_foreignWrites->companyPushed();
    sendCommand(GET_DB_REQUEST, [](TrackerMessage &) {}, true, CHANGE_SERVER_DB_CMD);
}

void TrackerServer::slotStopServer()
{
    m_listenRetry.stop();
    m_waitingToListen = false;
    close();
    m_listening = false;
    m_foreignWrites->stop();
    emit disconnect();
    waitForWorkers(STOP_WAIT_MS);
    if (!workers.isEmpty()) {
        // Stations that do not take their last bytes keep their sockets
        // closing for ever.
        emit abortConnections();
        waitForWorkers(STOP_WAIT_MS);
    }
    workers.clear();
    m_slots->clear();
    endWorkerThreads();
    QThread::currentThread()->quit();
}

void TrackerServer::endRun()
{
    m_listenRetry.stop();
    m_waitingToListen = false;
    m_foreignWrites->stop();
    if (m_releaseMemory.isActive()) {
        m_releaseMemory.stop();
        releaseFreedMemory();
    }
}

void TrackerServer::waitForWorkers(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!workers.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!workers.isEmpty())
            QThread::msleep(2);
    }
}

void TrackerServer::endWorkerThreads()
{
    // One deadline for all: a thread still inside a long handler is left to
    // delete itself when it finishes.
    const QList<QMyThread *> threads = findChildren<QMyThread *>(Qt::FindDirectChildrenOnly);
    for (QMyThread *thread : threads)
        thread->quit();
    const QDeadlineTimer deadline(THREAD_END_WAIT_MS);
    for (QMyThread *thread : threads) {
        if (thread->wait(deadline))
            delete thread;
    }
}
