#pragma once

// The process-wide server-busy flag. The GUI thread sets it around backup,
// restore, database change and mode switching; the server's request
// handlers, which run in the connection threads, refuse database and
// attendance requests while it is set (code 1792). The server clears it
// itself before it pushes a changed database to the stations.
void setServerBusy(bool busy);
bool isServerBusy();

// Sets the flag for its own lifetime and clears it at the end, unless
// keep() handed the clearing to a job that runs on (the restore).
class ServerBusyGuard
{
public:
    ServerBusyGuard();
    ~ServerBusyGuard();

    ServerBusyGuard(const ServerBusyGuard &) = delete;
    ServerBusyGuard &operator=(const ServerBusyGuard &) = delete;

    void keep() { m_keep = true; }

private:
    bool m_keep = false;
};
