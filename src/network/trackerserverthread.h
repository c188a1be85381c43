#pragma once

#include <atomic>
#include <mutex>

#include <QHostAddress>
#include <QThread>

#include "core/resultcode.h"

class TrackerServer;

// The thread the station server lives in. Each run makes a new
// TrackerServer (deleting the previous one), announces it with
// connectTrackerServer so that the main window can wire it, then listens on
// the address and port set beforehand, or keeps trying to, and runs the
// event loop until the server is stopped.
class TrackerServerThread : public QThread
{
    Q_OBJECT

public:
    explicit TrackerServerThread(QObject *parent = nullptr);
    // Ends a run still going and deletes the server.
    ~TrackerServerThread() override;

    // For the next run. The null address listens on every address.
    void setAddress(const QHostAddress &address);
    QHostAddress getAddress() const;
    void setPort(int port);
    int getPort() const;
    // For the next run: how often a server that could not listen tries again.
    void setListenRetryInterval(int milliseconds);

    // The server of the latest run, or null before the first.
    TrackerServer *getServer() const;
    bool isListening() const;
    // Listening, or trying to after a failed start.
    bool isServing() const;
    // Ends the run at whatever moment it is: a run that has not made its
    // server yet makes none listen, and a start still reading the company
    // stops as soon as it is over. Returns once the thread has ended; not
    // from the server's own thread.
    void stopServing();

signals:
    // The new server exists and is about to listen.
    void connectTrackerServer();
    // The server of a run could not start (1794). Emitted from the run's
    // thread; the thread object outlives every server, so a receiver wired
    // once hears every failed start, also one that comes before it has
    // wired the new server.
    void raiseServerError(VKR_RESULT_CODE resultCode);
    // The server of the run listens, also after a start that failed.
    // Emitted from the run's thread.
    void serverListening();

protected:
    void run() override;

private:
    QHostAddress m_address;
    int m_port = 0;
    int m_listenRetryMs = 0;
    std::atomic<TrackerServer *> m_server{nullptr};
    std::mutex m_runMutex; // held while run() serves
    mutable std::mutex m_serverMutex; // held while m_server is replaced or asked
    // Both under m_serverMutex: a stop was asked for the run going or about
    // to go; m_server belongs to the run going, so a stop reaches it queued.
    bool m_stopAsked = false;
    bool m_serverRuns = false;
};
