#pragma once

#include <mutex>

#include <QThread>

class SocketWorker;

// The thread of one connection: runs an event loop for its SocketWorker,
// which it owns. When the loop ends, the thread lets go of the socket and of
// whatever the connection left for deferred deletion, in the thread itself.
class QMyThread : public QThread
{
public:
    QMyThread(QObject *parent, SocketWorker *worker);
    // Ends the thread if it still runs, then deletes the worker.
    ~QMyThread() override;

    SocketWorker *worker() const { return m_worker; }
    // Starts the thread; false when the system could not start it.
    bool startServing();

protected:
    void run() override;

private:
    SocketWorker *m_worker;
    std::mutex m_running; // held while run() serves
};
