#pragma once

#include <atomic>
#include <ctime>
#include <memory>

#include <QDateTime>

#include "core/wallclock.h"

// The wall clock at the instant the test sets, for the life of the object; the
// real clock comes back afterwards. The test moves it with set(), as a clock
// run through a daylight-saving change would move.
class FixedWallClock
{
public:
    explicit FixedWallClock(const QDateTime &instant)
        : m_secs(std::make_shared<std::atomic<std::time_t>>(std::time_t(instant.toSecsSinceEpoch())))
    {
        setWallClock([secs = m_secs] { return secs->load(); });
    }
    ~FixedWallClock() { setWallClock(nullptr); }

    FixedWallClock(const FixedWallClock &) = delete;
    FixedWallClock &operator=(const FixedWallClock &) = delete;

    void set(const QDateTime &instant) { m_secs->store(std::time_t(instant.toSecsSinceEpoch())); }

private:
    std::shared_ptr<std::atomic<std::time_t>> m_secs;
};
