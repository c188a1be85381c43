#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// A relay on 127.0.0.1 between stations and a server: what a station sends
// goes on as it comes, what the server sends goes on message by message, and
// a rule may drop any of those messages, as a network that loses an answer
// would.
class DroppingProxy
{
public:
    // Asked for each whole message from the server, by its type: true drops it.
    std::function<bool(qint32 type)> dropFromServer;
    int dropped = 0;

    DroppingProxy() = default;
    ~DroppingProxy()
    {
        // No relaying into links that are going away.
        for (const auto &link : m_links) {
            QObject::disconnect(link->station, nullptr, nullptr, nullptr);
            QObject::disconnect(link->server.get(), nullptr, nullptr, nullptr);
        }
    }

    bool listen(quint16 serverPort)
    {
        m_serverPort = serverPort;
        QObject::connect(&m_listener, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *station = m_listener.nextPendingConnection())
                relay(station);
        });
        return m_listener.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_listener.serverPort(); }

private:
    static constexpr int HEADER_SIZE = 40;

    struct Link
    {
        QTcpSocket *station = nullptr;
        std::unique_ptr<QTcpSocket> server;
        QByteArray fromServer;
    };

    void relay(QTcpSocket *station)
    {
        auto link = std::make_unique<Link>();
        Link *l = link.get();
        l->station = station;
        l->server = std::make_unique<QTcpSocket>();
        QObject::connect(station, &QTcpSocket::readyRead, [l] { l->server->write(l->station->readAll()); });
        QObject::connect(l->server.get(), &QTcpSocket::readyRead, [this, l] { passServerBytes(*l); });
        QObject::connect(station, &QTcpSocket::disconnected, [l] { l->server->disconnectFromHost(); });
        QObject::connect(l->server.get(), &QTcpSocket::disconnected, [l] { l->station->disconnectFromHost(); });
        l->server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        m_links.push_back(std::move(link));
    }

    // Header: the type is an int32 at byte 15, the total length an int64 at
    // byte 32, both little-endian.
    void passServerBytes(Link &link)
    {
        link.fromServer += link.server->readAll();
        while (link.fromServer.size() >= HEADER_SIZE) {
            qint32 type = 0;
            qint64 total = 0;
            std::memcpy(&type, link.fromServer.constData() + 15, sizeof type);
            std::memcpy(&total, link.fromServer.constData() + 32, sizeof total);
            if (total < HEADER_SIZE || link.fromServer.size() < total)
                return;
            const QByteArray message = link.fromServer.left(qsizetype(total));
            link.fromServer.remove(0, qsizetype(total));
            if (dropFromServer && dropFromServer(type))
                ++dropped;
            else
                link.station->write(message);
        }
    }

    quint16 m_serverPort = 0;
    QTcpServer m_listener;
    std::vector<std::unique_ptr<Link>> m_links;
};
