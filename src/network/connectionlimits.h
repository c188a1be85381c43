#pragma once

#include <cstdint>

class QAbstractSocket;

// A station or server PC that loses power or its cable leaves a connection
// that nobody closes. Keepalive finds such a peer within two minutes: probes
// start after KEEPALIVE_IDLE_S of silence and the connection ends after
// KEEPALIVE_PROBES unanswered ones, KEEPALIVE_INTERVAL_S apart.
constexpr int KEEPALIVE_IDLE_S = 60;
constexpr int KEEPALIVE_INTERVAL_S = 10;
constexpr int KEEPALIVE_PROBES = 6;
static_assert(KEEPALIVE_IDLE_S + KEEPALIVE_INTERVAL_S * KEEPALIVE_PROBES <= 120);

// A station asks for the company data as soon as it connects, and only that
// request makes a connection a station. One that has not asked this long
// after it was accepted is closed, whatever else it sent.
constexpr int COMPANY_REQUEST_TIMEOUT_MS = 30000;
// Connections served as stations at once.
constexpr int MAX_STATION_CONNECTIONS = 20;
// Connections that have not asked for the company data yet, at once; a new
// one beyond this closes the one that has waited longest.
constexpr int MAX_WAITING_CONNECTIONS = 64;
// A connection whose written bytes stop draining for this long is closed:
// its station no longer reads.
constexpr int WRITE_TIMEOUT_MS = 30000;
// A station reads what is sent to it at the pace of its network. One whose
// unsent bytes pass the largest company data it was sent by more than this
// does not keep up (it reads too slowly, or not at all), and what waits for
// it would grow with every change sent to all: it is closed. A station then
// reconnects and is sent the whole company anew.
constexpr std::int64_t UNSENT_MARGIN_BYTES = std::int64_t(64) << 20;
// A station asks the server's time about every 10 minutes. When every slot
// is held and a connection asks for the company data, the station that has
// sent nothing for the longest time gives up its slot to it, if it has been
// silent this long: its PC is gone, or it is no station.
constexpr int SILENT_STATION_MS = 15 * 60 * 1000;
// Connection threads alive at once, those still ending included: the
// stations, those waiting, and as many again for threads that end while a
// flood of connections comes and goes. A connection beyond it is closed at
// once, without a thread.
constexpr int MAX_CONNECTION_THREADS = 2 * (MAX_STATION_CONNECTIONS + MAX_WAITING_CONNECTIONS);

struct KeepAliveTimes
{
    int idleSeconds = KEEPALIVE_IDLE_S;
    int intervalSeconds = KEEPALIVE_INTERVAL_S;
    int probes = KEEPALIVE_PROBES;
};

// The limits a server gives the connections it accepts; tests lower them.
struct ConnectionLimits
{
    int writeTimeoutMs = WRITE_TIMEOUT_MS;
    int companyRequestTimeoutMs = COMPANY_REQUEST_TIMEOUT_MS;
    KeepAliveTimes keepAlive;
    int stationSlots = MAX_STATION_CONNECTIONS;
    int waitingConnections = MAX_WAITING_CONNECTIONS;
    int silentStationMs = SILENT_STATION_MS;
    int connectionThreads = MAX_CONNECTION_THREADS;
    std::int64_t unsentMarginBytes = UNSENT_MARGIN_BYTES;
    // The stack of each connection thread; 0 keeps the system's default. One
    // the system cannot give fails the thread's start, as when memory runs
    // out.
    unsigned threadStackBytes = 0;
};

// Turns keepalive on for a connected socket.
void enableKeepAlive(QAbstractSocket &socket, const KeepAliveTimes &times = {});
