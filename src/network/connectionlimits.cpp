/*
 * Turns on a socket's keepalive through Qt, then sets its idle time, probe interval and probe
 * count on its descriptor.
 */
#include "network/connectionlimits.h"

#include <QAbstractSocket>
#include <QVariant>

#include "platform/tcpkeepalive.h"

void enableKeepAlive(QAbstractSocket &socket, const KeepAliveTimes &times)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    setTcpKeepAlive(int(socket.socketDescriptor()), times.idleSeconds, times.intervalSeconds, times.probes);
}
