#pragma once

#include <deque>
#include <memory>

#include <QAbstractSocket>
#include <QByteArray>
#include <QByteArrayList>
#include <QElapsedTimer>
#include <QObject>

#include "network/connectionlimits.h"
#include "network/messagestream.h"

class QTcpSocket;
class QTimer;
class StationSlots;
class TrackerMessage;

// The worker ID that addresses every worker.
constexpr int ALL_CLIENTS_ID = -2;

// Serves one accepted station connection in a thread of its own: takes over
// the socket, cuts the byte stream into messages, answers each through the
// handler table, and sends what the server addresses to this worker or to
// all of them.
//
// A station only asks: for the company data, the server time, or to store a
// check-in (and NO_OPERATION, which comes back as it was sent). Anything else
// it sends is dropped, so a station can neither make the server send a
// command to every station nor run the server's own change handlers. Replies
// go to the asking station only. A connection becomes a station, and takes
// one of the server's station slots, with its first company-data request
// (StationSlots). When every slot is held, that request takes the slot of a
// station silent for too long, if there is one; otherwise it, or any
// message from a connection that holds no slot, is answered with
// TOO_MANY_CONNECTIONS_NACK and the connection closes once the answer is
// written; the station tries again on its reconnect tick. Only stations
// receive what the server sends to all.
//
// The socket keeps TCP keepalive on, and a connection that has not asked for
// the company data within its time-out after it was accepted is closed,
// whatever else it sent (ConnectionLimits).
//
// Writes never block the thread: a frame's pieces queue in the worker and
// are copied into the socket as it drains, at most FEED_BYTES ahead, so a
// company of hundreds of megabytes sent to many stations costs each socket a
// small buffer next to the pieces they all share. The worker reads no further
// requests while more than MAX_UNSENT_BYTES of its own wait (everything not
// sent yet, shared pieces included: how far its station lags), or while any
// of its own wait and the sockets of all workers together hold more than
// MAX_UNSENT_TOTAL (what they have been handed; the pieces not handed over
// are held by the frames, the shared ones once for all workers). A worker
// with nothing queued always serves its next request. The socket buffers at most READ_BUFFER_BYTES of what the peer
// sends; the rest waits in the kernel. A connection whose unsent bytes pass
// the largest company data it was handed by more than its limits'
// unsentMarginBytes is closed: its station does not keep up.
class SocketWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MAX_UNSENT_BYTES = qint64(4) << 20;
    static constexpr qint64 MAX_UNSENT_TOTAL = qint64(32) << 20;
    static constexpr qint64 READ_BUFFER_BYTES = qint64(64) << 10;
    static constexpr qint64 FEED_BYTES = qint64(1) << 20;

    // id: the worker's own number, unique for the server's lifetime. The
    // company-data time-out runs from here.
    SocketWorker(qintptr socketDescriptor, int id, QObject *parent = nullptr);
    ~SocketWorker() override;

    // Set by the server before the thread starts; fixed for the worker's life.
    void setOverLimit(bool overLimit);
    bool isOverLimit() const { return m_overLimit; }
    void setLimits(const ConnectionLimits &limits);
    // The server's slots; without them every connection is served.
    void setStationSlots(std::shared_ptr<StationSlots> stationSlots);
    int id() const { return m_id; }

    // Received bytes: every message they complete is dispatched. A stream
    // that cannot be cut into messages any more is closed.
    void processReceivedBytes(const QByteArray &data);
    // Dispatch of one complete message; takes ownership of msg.
    void slotNewRequest(int ID, TrackerMessage *msg);
    // Sends msg to this worker's station when ID is its own, or when it is
    // ALL_CLIENTS_ID and the connection holds a station slot.
    void sendMessageToClient(int ID, TrackerMessage *msg);
    // A station, or every connection of a server without slots.
    bool holdsSlot() const;

signals:
    void error(QAbstractSocket::SocketError socketError);
    void finished(int ID);
    void broadCastResponse(int ID, TrackerMessage *msg);
    // This connection took the slot of station ID, silent too long; the
    // server closes that one.
    void displacedStation(int ID);

public slots:
    void doWork();
    void slotReadyRead();
    void slotDisconnected();
    void slotDisconnectFromHost();
    // Drops the connection and whatever it has not sent yet.
    void slotAbortConnection();
    // A whole message, as TrackerMessage::framePieces gives it, for ID;
    // one for ALL_CLIENTS_ID reaches stations only.
    void slotGetResponse(int ID, const QByteArrayList &frame);
    void slotGetRequest(int ID, const QByteArrayList &frame);
    // The thread is ending: the socket goes with it, in its own thread.
    void slotReleaseSocket();

private:
    void sendFrame(int ID, QByteArrayList frame);
    // Hands queued pieces to the socket while it holds less than FEED_BYTES,
    // or all of them.
    void feedSocket(bool everything = false);
    // Bytes not sent yet: in the socket and not handed to it.
    qint64 unsentBytes() const;
    void dropUnfed();
    void dispatchReadyMessages();
    bool isBacklogged() const;
    // Unsent bytes beyond which the station no longer keeps up.
    qint64 unsentBound() const;
    // Brings this worker's share of the queued bytes of all up to date.
    void countUnsent();
    bool isClosing() const;
    void slotBytesWritten();
    void markFinished();
    // Decides, before request is answered, whether this connection is served.
    void takeSlotFor(const TrackerMessage &request);

    qintptr m_descriptor;
    int m_id;
    bool m_overLimit = false;
    bool m_connected = false;
    bool m_finished = false;
    bool m_station = false;
    qint64 m_unsentCounted = 0;
    // The largest company data (a reply or a push) handed to this connection.
    qint64 m_companyBytes = 0;
    ConnectionLimits m_limits;
    std::shared_ptr<StationSlots> m_slots;
    QElapsedTimer m_accepted;
    QTcpSocket *m_socket = nullptr;
    std::deque<QByteArray> m_unfed;
    // Bytes of m_unfed.front() the socket already holds.
    qint64 m_frontFed = 0;
    qint64 m_unfedBytes = 0;
    QTimer *m_writeTimer = nullptr;
    QTimer *m_companyRequestTimer = nullptr;
    MessageStream m_stream{MessageStream::STATION_MESSAGE_CAP};
};
