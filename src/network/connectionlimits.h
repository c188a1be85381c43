#pragma once

class QAbstractSocket;

// A station or server PC that loses power or its cable leaves a connection
// that nobody closes. Keepalive finds such a peer within two minutes: probes
// start after KEEPALIVE_IDLE_S of silence and the connection ends after
// KEEPALIVE_PROBES unanswered ones, KEEPALIVE_INTERVAL_S apart.
constexpr int KEEPALIVE_IDLE_S = 60;
constexpr int KEEPALIVE_INTERVAL_S = 10;
constexpr int KEEPALIVE_PROBES = 6;
static_assert(KEEPALIVE_IDLE_S + KEEPALIVE_INTERVAL_S * KEEPALIVE_PROBES <= 120);

// A station asks for the company data as soon as it connects; a connection
// that has sent no whole message this long after it was accepted is closed,
// so silent connections cannot hold the station slots.
constexpr int FIRST_MESSAGE_TIMEOUT_MS = 30000;
// A connection whose written bytes stop draining for this long is closed:
// its station no longer reads.
constexpr int WRITE_TIMEOUT_MS = 30000;

struct KeepAliveTimes
{
    int idleSeconds = KEEPALIVE_IDLE_S;
    int intervalSeconds = KEEPALIVE_INTERVAL_S;
    int probes = KEEPALIVE_PROBES;
};

// The times a server gives each connection it accepts; tests shorten them.
struct ConnectionLimits
{
    int writeTimeoutMs = WRITE_TIMEOUT_MS;
    int firstMessageTimeoutMs = FIRST_MESSAGE_TIMEOUT_MS;
    KeepAliveTimes keepAlive;
};

// Turns keepalive on for a connected socket.
void enableKeepAlive(QAbstractSocket &socket, const KeepAliveTimes &times = {});
