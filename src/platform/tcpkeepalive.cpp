/*
 * Switches on keep-alive and sets its timing and a matching user timeout on a socket, stopping at
 * the first option the kernel refuses.
 */
#include "platform/tcpkeepalive.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

bool setOption(int descriptor, int level, int name, int value)
{
    return setsockopt(descriptor, level, name, &value, sizeof value) == 0;
}

} // namespace

bool setTcpKeepAlive(int descriptor, int idleSeconds, int intervalSeconds, int probes)
{
    // Example: idle 60, interval 10 and probes 3 give (60 + 10 × 3) × 1000 = 90000 ms, the same
    // span after which the probes give up.
    const int deadAfterMs = (idleSeconds + intervalSeconds * probes) * 1000;
    return setOption(descriptor, SOL_SOCKET, SO_KEEPALIVE, 1)
        && setOption(descriptor, IPPROTO_TCP, TCP_KEEPIDLE, idleSeconds)
        && setOption(descriptor, IPPROTO_TCP, TCP_KEEPINTVL, intervalSeconds)
        && setOption(descriptor, IPPROTO_TCP, TCP_KEEPCNT, probes)
        && setOption(descriptor, IPPROTO_TCP, TCP_USER_TIMEOUT, deadAfterMs);
}
