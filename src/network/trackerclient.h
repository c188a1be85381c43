#pragma once

#include <string>

#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>

// PLACEHOLDER until the station client is built: it connects and reports a
// failed or lost connection, but speaks no messages yet (no data load, no
// server time, no check-in requests).
class TrackerClient : public QObject
{
    Q_OBJECT

public:
    TrackerClient(const QHostAddress &address, int port, QObject *parent);

    void setServerAddress(const QHostAddress &address) { m_address = address; }
    void setServerPort(int port) { m_port = port; }
    QHostAddress serverAddressInUse() const { return m_address; }
    int serverPortInUse() const { return m_port; }

    // Nothing when connected; otherwise aborts the socket and connects anew.
    void connectToServer();
    void disconnectFromServer();
    void abortConnection();
    bool isConnected() const;
    bool isAddEventPending() const { return false; }

public slots:
    void slotAddEvent(const std::string &eventHash);
    void slotGetServerTime();

signals:
    // title, text: a connection attempt failed or the connection was lost.
    void showMessage(const QString &title, const QString &text);

private:
    void onConnected();
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket m_socket;
    QHostAddress m_address;
    int m_port;
    bool m_connected = false;
};
