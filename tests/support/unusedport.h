#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

// A TCP port nothing holds now, for a server the test starts later or for a
// station that must find no server. Taken below the kernel's ephemeral range:
// tests running beside this one draw their outgoing connections' ports from
// that range, and one of them could take the port before the server binds it.
// 0 when no port is free.
inline int unusedLocalPort()
{
    int ephemeralLow = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const int low = range.readAll().simplified().split(' ').value(0).toInt();
        if (low > 0)
            ephemeralLow = low;
    }
    constexpr int firstPort = 10000;
    const int span = ephemeralLow - firstPort;
    if (span <= 0) {
        QTcpServer probe;
        return probe.listen(QHostAddress::Any) ? int(probe.serverPort()) : 0;
    }
    // Each test process starts elsewhere in the span, so two tests probing
    // at the same moment seldom meet.
    const int start = int(QCoreApplication::applicationPid() % span);
    for (int i = 0; i < span; ++i) {
        const int port = firstPort + (start + i) % span;
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, quint16(port)))
            return port;
    }
    return 0;
}
