#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include "network/messagestream.h"
#include "network/unansweredcheckins.h"

class CompanyReader;
class TimerManager;
class TrackerMessage;

// A check-in station's connection to the server, in the GUI thread.
//
// Every connection starts with two requests, the company data and the
// server time. Each request sent gets the next reference (the counter runs on
// across connections) and a time-out of its own, which only a reply (flag 0)
// of the same reference ends; a reply that comes after its time-out is still
// handled. The server's messages are cut out of the stream and run through
// the handler table; only the types a server sends are taken, so nothing
// that arrives can take a queued check-in or pose as the server's own work.
//
// Writes never wait: bytes queue on the socket, and a connection that does
// not take them within the write time-out is closed. Keepalive ends a
// connection to a server that has gone away in silence, and a server with
// no free slot (TOO_MANY_CONNECTIONS_NACK) ends it too: both count as a lost
// connection, which the main window's reconnect tick tries again.
//
// The company data (hundreds of megabytes at full size) is read record by
// record while it arrives, so the GUI thread never holds still for long;
// the reply's time-out starts again with every piece of it that arrives.
//
// A check-in always ends with an answer for the employee: the server's reply,
// or a message when it cannot be sent (1873 through raiseErrorAddEvent), when
// it times out, or when the connection drops first. A check-in that is given
// up is never sent later: the server stamps the time of receipt.
class TrackerClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int REQUEST_TIMEOUT_MS = 10000;
    static constexpr int WRITE_TIMEOUT_MS = 30000;
    static constexpr qint64 READ_SLICE_BYTES = qint64(1) << 20;

    TrackerClient(const QHostAddress &address, int port, QObject *parent);
    ~TrackerClient() override;

    void setServerAddress(const QHostAddress &address) { m_address = address; }
    QHostAddress getServerAddress() const { return m_address; }
    void setServerPort(int port) { m_port = port; }
    int getServerPort() const { return m_port; }
    QHostAddress serverAddressInUse() const { return m_address; }
    int serverPortInUse() const { return m_port; }

    // Tests shorten the time-outs.
    void setRequestTimeout(int msec) { m_requestTimeoutMs = msec; }
    void setWriteTimeout(int msec) { m_writeTimeoutMs = msec; }

    bool isConnected() const;
    // Nothing when connected; otherwise drops any attempt and connects anew.
    void connectToServer();
    void disconnectFromServer();
    void abortConnection();
    // The latest check-in is sent and not answered yet.
    bool isAddEventPending() const;
    // The type of the employee's check-in that went out here within the last
    // minutes and has no answer: a new check-in of that employee repeats it
    // (see UnansweredCheckIns). It is kept from before its bytes are written
    // until its answer comes, in the file too.
    std::optional<int> unansweredCheckInType(const std::string &employeeId);
    // Keeps the unanswered check-ins in this file too, across a restart.
    void keepUnansweredCheckInsIn(const QString &path) { m_unanswered.keepInFile(path); }

    std::int32_t requestCounter() const { return m_requestCounter; }
    bool hasPendingRequest(int reference) const { return m_pendingRequests.contains(reference); }
    int pendingRequestCount() const { return int(m_pendingRequests.size()); }

    // Received bytes: every message they complete is handled, in order. A
    // stream that can no longer be cut into messages closes the connection.
    void processReceivedBytes(const QByteArray &bytes);
    // Takes ownership of msg.
    void handleServerMessage(TrackerMessage *msg);
    void removePendingRequest(int reference);
    void clearPendingRequests();

signals:
    // Sends at once (direct connection); the request may live on the stack.
    void requestToServer(TrackerMessage *pRequest);
    void showMessage(const QString &title, const QString &text);
    // The server refused a repeated check-in because the employee's last
    // event has its type already: the unanswered one was stored. The cache
    // follows it before this is emitted.
    void checkInRecordedEarlier(int eventType, const std::string &employeeId);

public slots:
    void slotError(QAbstractSocket::SocketError socketError);
    void slotConnected();
    void slotDisconnected();
    void slotReadyRead();
    void slotAddEvent(const std::string &eventHash);
    void slotRequestToServer(TrackerMessage *pRequest);
    void slotGetServerTime();

private slots:
    void slotConnectTimeOut(int reference);
    void slotGetServerDatabase();

private:
    // False when the bytes cannot be handed to the socket.
    bool writeRequest(TrackerMessage &request);
    void sendEmptyRequest(int type);
    // Clears the pending requests; a check-in among them is told as timed out.
    void dropPendingRequests();
    void showRequestTimeout();
    void slotBytesWritten();
    // The check-in sent last was not stored (it could not be written, or the
    // server refused it): it leaves the unanswered ones, unless it repeats one.
    void forgetUnstoredCheckIn();
    // Before the handler table: an answer to a check-in settles what is
    // kept of it; true when the message is fully handled here.
    bool settleCheckIn(const TrackerMessage &message);
    void resetStream();
    // Reads what has arrived of a company message still arriving.
    void readArrivingCompany();

    QHostAddress m_address;
    int m_port;
    QTcpSocket *m_socket;
    QTimer m_writeTimer;
    bool m_connected = false;
    std::int32_t m_requestCounter = 0;
    std::int32_t m_lastAddEventReference = 0;
    struct SentCheckIn
    {
        std::string employeeId;
        int eventType = 0;
        bool repeatsUnanswered = false;
    };
    std::optional<SentCheckIn> m_sentCheckIn;
    UnansweredCheckIns m_unanswered;
    QMap<int, TimerManager *> m_pendingRequests;
    MessageStream m_stream{MessageStream::SERVER_MESSAGE_CAP};
    // The company message being read while it arrives, and its reader.
    const TrackerMessage *m_companyMessage = nullptr;
    std::unique_ptr<CompanyReader> m_companyReader;
    int m_requestTimeoutMs = REQUEST_TIMEOUT_MS;
    int m_writeTimeoutMs = WRITE_TIMEOUT_MS;
};
