#include "core/wallclock.h"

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

} // namespace

std::time_t wallClockSecs()
{
    {
        QMutexLocker lock(&wallClockMutex());
        if (wallClockReplacement())
            return wallClockReplacement()();
    }
    return std::time(nullptr);
}

void setWallClock(std::function<std::time_t()> clock)
{
    QMutexLocker lock(&wallClockMutex());
    wallClockReplacement() = std::move(clock);
}
