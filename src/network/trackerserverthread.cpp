#include "network/trackerserverthread.h"

#include "core/queuedcall.h"
#include "network/trackerserver.h"

TrackerServerThread::TrackerServerThread(QObject *parent)
    : QThread(parent)
{
}

TrackerServerThread::~TrackerServerThread()
{
    if (isRunning()) {
        if (TrackerServer *server = getServer())
            queueCall(server, [server] { server->slotStopServer(); });
        wait();
    }
    // QThread::wait synchronises inside Qt, out of ThreadSanitizer's sight;
    // taking the lock run() held shows that the server's thread is done.
    std::lock_guard ended(m_runMutex);
    std::lock_guard serverLock(m_serverMutex);
    delete m_server.exchange(nullptr);
}

void TrackerServerThread::setAddress(const QHostAddress &address)
{
    m_address = address;
}

QHostAddress TrackerServerThread::getAddress() const
{
    return m_address;
}

void TrackerServerThread::setPort(int port)
{
    m_port = port;
}

int TrackerServerThread::getPort() const
{
    return m_port;
}

TrackerServer *TrackerServerThread::getServer() const
{
    return m_server.load();
}

bool TrackerServerThread::isListening() const
{
    // A restart deletes the previous server on the thread: not while it is
    // asked here.
    std::lock_guard serverLock(m_serverMutex);
    const TrackerServer *server = getServer();
    return server && server->isServerListening();
}

void TrackerServerThread::run()
{
    std::lock_guard running(m_runMutex);
    auto *server = new TrackerServer;
    {
        std::lock_guard serverLock(m_serverMutex);
        delete m_server.exchange(server);
    }
    connect(server, &TrackerServer::raiseServerError, this, &TrackerServerThread::raiseServerError,
            Qt::DirectConnection);
    emit connectTrackerServer();

    server->setAddress(m_address);
    server->setPort(m_port);
    if (!server->startServer()) {
        emit server->raiseServerError(VKR_SERVER_START_FAILED);
        server->slotStopServer();
    }
    exec();
    server->endRun();
}
