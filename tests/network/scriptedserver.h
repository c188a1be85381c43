#pragma once

#include <QTest>

#include <memory>
#include <vector>

#include <QTcpServer>
#include <QTcpSocket>

#include "network/messagestream.h"
#include "network/trackermessage.h"

// A server on 127.0.0.1, port 0, that speaks only through the test: it
// records the requests a station sends and writes whatever bytes the test
// gives it. One connection at a time; a new one replaces the last.
class ScriptedServer : public QObject
{
public:
    // As long as the other waits of these tests (stationfixture.h).
    static constexpr int WAIT_MS = 30000;

    ScriptedServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *next = m_server.nextPendingConnection()) {
                if (m_connection)
                    m_connection->deleteLater();
                m_connection = next;
                ++connections;
                m_stream = std::make_unique<MessageStream>(MessageStream::STATION_MESSAGE_CAP);
                connect(next, &QTcpSocket::readyRead, this, [this, next] {
                    if (next != m_connection)
                        return;
                    m_stream->append(next->readAll());
                    while (auto message = m_stream->takeMessage())
                        requests.push_back(std::move(message));
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }

    bool waitConnections(int count)
    {
        return QTest::qWaitFor([&] { return connections >= count && m_connection; }, WAIT_MS);
    }
    bool waitRequests(size_t count)
    {
        return QTest::qWaitFor([&] { return requests.size() >= count; }, WAIT_MS);
    }
    void send(const QByteArray &bytes)
    {
        m_connection->write(bytes);
        m_connection->flush();
    }
    // Closes the station's connection from the server's side.
    void drop()
    {
        if (m_connection)
            m_connection->abort();
    }
    bool waitStationGone()
    {
        return QTest::qWaitFor([&] { return !m_connection || m_connection->state() != QAbstractSocket::ConnectedState; },
                               WAIT_MS);
    }

    int connections = 0;
    std::vector<std::unique_ptr<TrackerMessage>> requests;

private:
    QTcpServer m_server;
    QTcpSocket *m_connection = nullptr;
    std::unique_ptr<MessageStream> m_stream;
};
