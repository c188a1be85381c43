#include "network/trackerserverthread.h"

#include "core/queuedcall.h"
#include "network/serversettingsfault.h"
#include "network/trackerserver.h"

TrackerServerThread::TrackerServerThread(QObject *parent)
    : QThread(parent)
    , m_listenRetryMs(TrackerServer::LISTEN_RETRY_MS)
{
}

TrackerServerThread::~TrackerServerThread()
{
    if (isRunning())
        stopServing();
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

void TrackerServerThread::setListenRetryInterval(int milliseconds)
{
    m_listenRetryMs = milliseconds;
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

bool TrackerServerThread::isServing() const
{
    std::lock_guard serverLock(m_serverMutex);
    const TrackerServer *server = getServer();
    return server && (server->isServerListening() || server->isWaitingToListen());
}

void TrackerServerThread::stopServing()
{
    {
        std::lock_guard serverLock(m_serverMutex);
        m_stopAsked = true;
        // Run from the server's event loop, so after a start still going.
        if (m_serverRuns) {
            TrackerServer *server = getServer();
            queueCall(server, [server] { server->slotStopServer(); });
        }
    }
    wait();
    std::lock_guard serverLock(m_serverMutex);
    m_stopAsked = false;
}

void TrackerServerThread::run()
{
    std::lock_guard running(m_runMutex);
    auto *server = new TrackerServer;
    {
        std::lock_guard serverLock(m_serverMutex);
        delete m_server.exchange(server);
        // Asked before the server was there: it never listens.
        if (m_stopAsked)
            return;
        m_serverRuns = true;
    }
    connect(server, &TrackerServer::raiseServerError, this, &TrackerServerThread::raiseServerError,
            Qt::DirectConnection);
    connect(server, &TrackerServer::listening, this, &TrackerServerThread::serverListening, Qt::DirectConnection);
    emit connectTrackerServer();

    server->setAddress(m_address);
    server->setPort(m_port);
    const bool listens = server->startServer();
    if (!listens) {
        // Told once. A cause that may go away is waited out; any other ends
        // the run, as a refused setting starts none.
        const VKR_RESULT_CODE failure = server->startFailure();
        emit server->raiseServerError(failure);
        if (listenIsTriedAgain(failure))
            server->retryListening(m_listenRetryMs);
    }
    if (listens || server->isWaitingToListen())
        exec();
    server->endRun();
    std::lock_guard serverLock(m_serverMutex);
    m_serverRuns = false;
}
