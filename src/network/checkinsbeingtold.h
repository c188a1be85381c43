#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The stations' check-ins this server stores and is about to tell the
// stations of itself: each is marked by its connection's thread before its
// insert and released in the server's thread when the server sends its
// notice (or by the connection's thread when the insert fails or the notice
// is never handed over). The check for other programs' writes leaves these
// employees to that notice, so that no check-in is told twice. Safe from any
// thread.
class CheckInsBeingTold
{
public:
    // A mark left longer than this (a notice that never reached a running
    // server) no longer holds back the check for other programs' writes.
    static constexpr std::chrono::seconds STALE_AFTER{10};

    static CheckInsBeingTold &instance();

    void mark(const std::string &employeeId, int eventType);
    // One mark of the employee's check-in of that type, if any.
    void release(const std::string &employeeId, int eventType);
    // The employees with a check-in being told; drops stale marks.
    std::set<std::string> employees();
    void clear();

    // One check-in's mark, held by its handler: released when it goes unless
    // handed over to the server's notice before.
    class Mark
    {
    public:
        Mark(std::string employeeId, int eventType);
        ~Mark();
        Mark(const Mark &) = delete;
        Mark &operator=(const Mark &) = delete;

        // The notice is on its way: the server releases the mark when it
        // sends it.
        void handOver() { m_handedOver = true; }

    private:
        std::string m_employeeId;
        int m_eventType;
        bool m_handedOver = false;
    };

private:
    using Clock = std::chrono::steady_clock;

    std::mutex m_mutex;
    // Per employee and type, when each mark was made, oldest first.
    std::map<std::pair<std::string, int>, std::vector<Clock::time_point>> m_marks;
};
