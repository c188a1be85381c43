#include "network/qmythread.h"

#include "network/socketworker.h"

QMyThread::QMyThread(QObject *parent, SocketWorker *worker)
    : QThread(parent), m_worker(worker)
{
}

QMyThread::~QMyThread()
{
    quit();
    wait();
    delete m_worker;
}
