/*
 * Keeps the busy state in one atomic bool, so the GUI and connection threads can set and read it
 * without a lock.
 */
#include "network/serverbusy.h"

#include <atomic>

namespace {
std::atomic<bool> serverBusy{false};
}

void setServerBusy(bool busy)
{
    serverBusy.store(busy);
}

bool isServerBusy()
{
    return serverBusy.load();
}

ServerBusyGuard::ServerBusyGuard()
{
    setServerBusy(true);
}

ServerBusyGuard::~ServerBusyGuard()
{
    if (!m_keep)
        setServerBusy(false);
}
