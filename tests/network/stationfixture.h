#pragma once

#include <QTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include <QHostAddress>
#include <QTcpSocket>

#include "core/queuedcall.h"
#include "network/checkinnotices.h"
#include "network/messagestream.h"
#include "network/trackermessage.h"
#include "network/trackerserver.h"
#include "network/trackerserverthread.h"

// A running station server on a loopback address and port 0, and raw
// stations that send hand-written frames and collect what the server sends.
// Every wait is bounded, far beyond what a sanitizer build on a busy
// machine needs, and ends as soon as what it waits for comes.

constexpr int WAIT_MS = 30000;

// Runs fn in the server's thread and waits for it, on a standard lock, so
// that the thread sanitizer sees the hand-over both ways. The call holds its
// own copy of fn and of what it signals with, in case the wait gives up.
template <class Fn>
void inServerThread(TrackerServer *server, Fn fn)
{
    struct Done
    {
        std::mutex mutex;
        std::condition_variable signal;
        bool ran = false;
    };
    const auto done = std::make_shared<Done>();
    queueCall(server, [fn, done] {
        fn();
        std::lock_guard lock(done->mutex);
        done->ran = true;
        done->signal.notify_all();
    });
    std::unique_lock lock(done->mutex);
    // Against the system clock: the thread sanitizer follows that wait's
    // lock, not the one of a wait against the steady clock.
    QVERIFY2(done->signal.wait_until(lock, std::chrono::system_clock::now() + std::chrono::seconds(60),
                                     [&done] { return done->ran; }),
             "the server's thread did not run the call");
}

class RunningServer
{
public:
    explicit RunningServer(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
    {
        thread.setAddress(address);
        thread.setPort(0);
    }
    ~RunningServer() { stop(); }

    // Starts the thread; true once the server listens, false once it has
    // found it cannot (and waits to try again). The stations' check-ins are
    // told to every station, as the program wires them.
    bool start()
    {
        thread.start();
        const bool settled =
            QTest::qWaitFor([this] { return thread.isServing() || thread.isFinished(); }, WAIT_MS);
        if (settled && thread.isServing())
            wireCheckInNotices(server());
        return settled && thread.isListening();
    }

    TrackerServer *server() const { return thread.getServer(); }
    quint16 port() const { return quint16(server()->boundPort()); }

    // The main window's blocking stop; true when the thread has ended.
    bool stop(int ms = WAIT_MS)
    {
        if (!thread.isRunning())
            return true;
        TrackerServer *running = server();
        inServerThread(running, [running] { running->slotStopServer(); });
        return thread.wait(ms);
    }

    TrackerServerThread thread;
};

class Station
{
public:
    explicit Station(quint16 port, const QHostAddress &host = QHostAddress(QHostAddress::LocalHost))
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
            stream.append(socket.readAll());
            while (auto message = stream.takeMessage())
                messages.push_back(std::move(message));
        });
        socket.connectToHost(host, port);
    }

    // From now on the station takes nothing off the socket: the server's
    // bytes pile up in the kernel's buffers until they are full.
    void stopReading()
    {
        QObject::disconnect(&socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket.setReadBufferSize(1024);
    }
    bool waitConnected() { return socket.waitForConnected(WAIT_MS); }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    bool waitForMessages(size_t count)
    {
        return QTest::qWaitFor([&] { return messages.size() >= count; }, WAIT_MS);
    }
    bool waitDisconnected()
    {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, WAIT_MS);
    }
    TrackerMessage &last() { return *messages.back(); }
    // Waits for the reply to the request of reference (broadcast flag 0);
    // broadcasts may come before it. Null when none came.
    TrackerMessage *waitForReply(qint32 reference)
    {
        TrackerMessage *found = nullptr;
        QTest::qWaitFor([&] {
            for (auto &message : messages) {
                if (message->broadcast == 0 && message->reference == reference)
                    found = message.get();
            }
            return found != nullptr;
        }, WAIT_MS);
        return found;
    }

    QTcpSocket socket;
    MessageStream stream{MessageStream::SERVER_MESSAGE_CAP};
    std::vector<std::unique_ptr<TrackerMessage>> messages;
};
