#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A worker of the kit: started with an entry and an argument, told to end by
// clearing its running flag. It is never killed: whoever stops it first wakes
// the I/O it may be blocked in (closing the transport does), then joins it.
class KesaWorkerThread
{
public:
    using Entry = void (*)(void *argument);

    KesaWorkerThread() = default;
    KesaWorkerThread(const KesaWorkerThread &) = delete;
    KesaWorkerThread &operator=(const KesaWorkerThread &) = delete;
    ~KesaWorkerThread();

    // Starts entry(argument) on a new thread; false when it cannot start.
    bool start(Entry entry, void *argument);
    // Clears the running flag and waits for the thread to end; on the worker
    // itself it only clears the flag.
    void stop();
    void close() { stop(); }

    // For the worker: announce that it runs, and check whether it should go on.
    void signalReady();
    bool isRunning() const { return m_running.load(); }
    void setRunning(bool running) { m_running.store(running); }

    // For the starter: true once the worker signalled, false after timeoutMs.
    bool waitReady(int timeoutMs);
    bool isCurrentThread() const;
    bool hasThread() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
    std::mutex m_startMutex; // held while m_thread is assigned
    std::atomic<bool> m_running{false};
    std::mutex m_readyMutex;
    std::condition_variable m_readyChanged;
    bool m_ready = false;
};
