#include "camera/kit/kesaworkerthread.h"

#include <chrono>
#include <system_error>

KesaWorkerThread::~KesaWorkerThread()
{
    stop();
    if (m_thread.joinable()) // stopped on itself: nobody else will join it
        m_thread.detach();
}

bool KesaWorkerThread::start(Entry entry, void *argument)
{
    stop();
    if (m_thread.joinable()) // restarted from its own callback: that thread ends by itself
        m_thread.detach();
    {
        std::lock_guard lock(m_readyMutex);
        m_ready = false;
    }
    m_running.store(false);
    // The worker may stop itself at once, which reads m_thread: it waits
    // until the thread object is in place.
    std::lock_guard started(m_startMutex);
    try {
        m_thread = std::thread([this, entry, argument] {
            { std::lock_guard assigned(m_startMutex); }
            entry(argument);
        });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void KesaWorkerThread::stop()
{
    m_running.store(false);
    if (!m_thread.joinable() || isCurrentThread())
        return;
    m_thread.join();
}

void KesaWorkerThread::signalReady()
{
    m_running.store(true);
    {
        std::lock_guard lock(m_readyMutex);
        m_ready = true;
    }
    m_readyChanged.notify_all();
}

bool KesaWorkerThread::waitReady(int timeoutMs)
{
    std::unique_lock lock(m_readyMutex);
    bool ready = m_readyChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_ready; });
    m_ready = false; // auto-reset, as the next start expects
    return ready;
}

bool KesaWorkerThread::isCurrentThread() const
{
    return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
}
