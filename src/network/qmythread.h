#pragma once

#include <QThread>

class SocketWorker;

// The thread of one connection: runs an event loop for its SocketWorker,
// which it owns.
class QMyThread : public QThread
{
public:
    QMyThread(QObject *parent, SocketWorker *worker);
    // Ends the thread if it still runs, then deletes the worker.
    ~QMyThread() override;

    SocketWorker *worker() const { return m_worker; }

private:
    SocketWorker *m_worker;
};
