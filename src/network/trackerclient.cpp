#include "network/trackerclient.h"

TrackerClient::TrackerClient(const QHostAddress &address, int port, QObject *parent)
    : QObject(parent)
    , m_address(address)
    , m_port(port)
{
    connect(&m_socket, &QTcpSocket::connected, this, &TrackerClient::onConnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &TrackerClient::onError);
}

void TrackerClient::connectToServer()
{
    if (isConnected())
        return;
    m_socket.abort();
    m_socket.connectToHost(m_address, quint16(m_port));
}

void TrackerClient::disconnectFromServer()
{
    m_connected = false;
    m_socket.disconnectFromHost();
}

void TrackerClient::abortConnection()
{
    m_connected = false;
    m_socket.abort();
}

bool TrackerClient::isConnected() const
{
    return m_connected && m_socket.state() == QAbstractSocket::ConnectedState;
}

void TrackerClient::slotAddEvent(const std::string &eventHash)
{
    (void)eventHash;
}

void TrackerClient::slotGetServerTime()
{
}

void TrackerClient::onConnected()
{
    m_connected = true;
}

void TrackerClient::onError(QAbstractSocket::SocketError error)
{
    (void)error;
    const bool wasConnected = m_connected;
    m_connected = false;
    emit showMessage(tr("Error"), wasConnected ? tr("The connection to the server was lost.")
                                               : tr("Cannot connect to server, please check server's IP!"));
}
