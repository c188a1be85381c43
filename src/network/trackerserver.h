#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractSocket>
#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>

#include "core/eventtype.h"
#include "core/resultcode.h"
#include "network/connectionlimits.h"

class ForeignWriteWatcher;
class SocketWorker;
class StationSlots;
class TrackerMessage;

// The server of the check-in stations (plain TCP; see the README for the
// network it belongs on). It lives in the TrackerServerThread and gives each
// accepted connection a SocketWorker in a thread of its own. Its change
// slots turn every change made on this PC into a command message, run the
// server's handler for it where there is one, and send the result to every
// station; what another program changes in the database file is sent the
// same way (ForeignWriteWatcher). All slots run in the server thread;
// senders connect queued.
class TrackerServer : public QTcpServer
{
    Q_OBJECT

public:
    // Connections served as stations; one beyond them is told so and
    // closed. A connection counts from its first company-data request.
    static constexpr int MAX_CONNECTIONS = MAX_STATION_CONNECTIONS;
    // Connections that have not asked for the company data yet; a new one
    // beyond them closes the one that has waited longest.
    static constexpr int HARD_CONNECTION_CAP = MAX_WAITING_CONNECTIONS;
    // How long a stop waits for the stations to hang up, twice: after asking
    // them to close, then after dropping them.
    static constexpr int STOP_WAIT_MS = 3000;
    // The connection threads share this many allocator arenas, and memory
    // that ended connections freed goes back to the system within
    // RELEASE_MEMORY_MS of their end, at most once in that time.
    static constexpr int ALLOCATOR_ARENAS = 2;
    static constexpr int RELEASE_MEMORY_MS = 1000;
    // How often a server that could not listen tries again.
    static constexpr int LISTEN_RETRY_MS = 3000;

    explicit TrackerServer(QObject *parent = nullptr);
    ~TrackerServer() override;

    void setAddress(const QHostAddress &address);
    QHostAddress getAddress() const;
    void setPort(int port);
    int getPort() const;
    // For new connections: how long written bytes may stop draining.
    void setWriteTimeout(int milliseconds);
    // For new connections: all their limits; the counts of slots at once.
    void setConnectionLimits(const ConnectionLimits &limits);

    // Listens on the address, or on every address when none is set.
    bool startServer();
    // Why the last startServer failed, as the status shows it (see
    // listenFailure).
    VKR_RESULT_CODE startFailure() const { return m_startFailure; }
    // After a failed start: tries startServer again every intervalMs until
    // it listens or the server is stopped.
    void retryListening(int intervalMs);
    // Safe from any thread.
    bool isServerListening() const { return m_listening.load(); }
    bool isWaitingToListen() const { return m_waitingToListen.load(); }
    int boundPort() const { return m_boundPort.load(); }
    // The run of the server's thread is over: called there, so that no timer
    // of the server is still armed when another thread deletes it.
    void endRun();
    // Connections listed, over-limit ones included; server thread only.
    int connectionCount() const { return int(workers.size()); }
    // Connections that hold a station slot.
    int servedCount() const;
    // Connection threads not yet deleted, those still ending included;
    // server thread only.
    int connectionThreadCount() const;

signals:
    void raiseServerError(VKR_RESULT_CODE resultCode);
    // The server listens now.
    void listening();
    // Asks every worker to close its connection.
    void disconnect();
    // A whole message for worker ID (or ALL_CLIENTS_ID), serialised once;
    // every worker sends the same shared pieces.
    void respondToClient(int ID, const QByteArrayList &frame);
    void requestToClient(int ID, const QByteArrayList &frame);
    // Drops every connection at once, unsent bytes and all.
    void abortConnections();

public slots:
    void slotSocketError(QAbstractSocket::SocketError socketError);
    void slotSocketDisconnected(int ID);
    void slotBroadCastResponse(int ID, TrackerMessage *msg);
    void slotAddEmployee(const std::string &employeeId);
    void slotEditEmployee(const std::string &employeeId);
    void slotDeleteEmployee(const QStringList &employeeIds);
    void slotAddAttendaceEvent(const std::string &employeeId, VKR_EVENT_TYPE eventType);
    void slotEditAttendaceEvent(const std::string &employeeId, VKR_EVENT_TYPE eventType);
    void slotDeleteAttendaceEvent(const std::string &employeeId, VKR_EVENT_TYPE eventType);
    void slotAddDepartment(const std::string &departmentName);
    void slotDeleteDepartment(const QList<std::string> &departmentNames);
    void slotAddBulletinForAll(int bulletinId);
    void slotEditBulletinForAll(int bulletinId);
    void slotDeleteBulletinForAll(const QList<int> &bulletinIds);
    void slotServerTimeChange();
    void slotServerDBChange();
    void slotStopServer();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    using BodyWriter = std::function<void(TrackerMessage &)>;
    // Builds a message of type with the next reference and body, runs the
    // handler of its type when runHandler is set, retypes the result to
    // commandType (0 keeps it) and sends it to every station. Nothing is sent
    // when the handler fails.
    void sendCommand(int type, const BodyWriter &writeBody, bool runHandler, int commandType = 0);
    void sendToAll(TrackerMessage &message);
    void sendEventCommand(int type, const std::string &employeeId, VKR_EVENT_TYPE eventType);
    // Drops the connection of worker ID, if it is still listed.
    void closeConnection(int ID);
    // Runs this thread's events until no worker is listed or ms have passed.
    void waitForWorkers(int ms);
    void endWorkerThreads();

    QHostAddress m_address;
    int m_port = 0;
    ConnectionLimits m_limits;
    QTimer m_releaseMemory;
    QTimer m_listenRetry;
    ForeignWriteWatcher *m_foreignWrites = nullptr;
    QMap<int, SocketWorker *> workers;
    std::shared_ptr<StationSlots> m_slots;
    int referenceCounter = 0;
    int m_lastWorkerId = 0;
    std::atomic<bool> m_listening{false};
    std::atomic<bool> m_waitingToListen{false};
    std::atomic<int> m_boundPort{0};
    VKR_RESULT_CODE m_startFailure = VKR_OK;
};
