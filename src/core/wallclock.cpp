#include "core/wallclock.h"

#include <chrono>
#include <optional>

#include <QMutex>
#include <QMutexLocker>

namespace {

// The server stamps check-ins in its worker threads while a test may set the
// clock from its own.
QMutex &wallClockMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<std::time_t()> &wallClockReplacement()
{
    static std::function<std::time_t()> clock;
    return clock;
}

// The set clock's seconds; none while the real clock runs.
std::optional<std::time_t> replacedSecs()
{
    QMutexLocker lock(&wallClockMutex());
    if (wallClockReplacement())
        return wallClockReplacement()();
    return std::nullopt;
}

} // namespace

std::time_t wallClockSecs()
{
    if (const std::optional<std::time_t> secs = replacedSecs())
        return *secs;
    return std::time(nullptr);
}

std::int64_t wallClockMsecs()
{
    if (const std::optional<std::time_t> secs = replacedSecs())
        return std::int64_t(*secs) * 1000;
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
}

void setWallClock(std::function<std::time_t()> clock)
{
    QMutexLocker lock(&wallClockMutex());
    wallClockReplacement() = std::move(clock);
}
