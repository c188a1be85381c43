#include "network/qmythread.h"

#include <QCoreApplication>
#include <QEvent>

#include "network/socketworker.h"

QMyThread::QMyThread(QObject *parent, SocketWorker *worker)
    : QThread(parent), m_worker(worker)
{
}

QMyThread::~QMyThread()
{
    quit();
    wait();
    // QThread::wait synchronises inside Qt, out of ThreadSanitizer's sight;
    // taking the lock run() held shows that everything the connection's
    // thread did, handlers and storage reads included, is over before the
    // worker goes, and before anything the worker used can go after it.
    std::lock_guard ended(m_running);
    delete m_worker;
}

bool QMyThread::startServing()
{
    start();
    // A thread that could not start is neither running nor finished; one
    // that started may already have ended.
    return isRunning() || isFinished();
}

void QMyThread::run()
{
    std::lock_guard running(m_running);
    exec();
    m_worker->slotReleaseSocket();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
