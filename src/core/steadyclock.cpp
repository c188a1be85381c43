/*
 * steadyClockMs gives an installed replacement's value when one is set; otherwise it gives the
 * milliseconds of a QElapsedTimer that starts on the first call made without a replacement.
 */
#include "core/steadyclock.h"

#include <QElapsedTimer>

namespace {

std::function<qint64()> &replacement()
{
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

qint64 steadyClockMs()
{
    if (replacement())
        return replacement()();
    // Readings count from that first real call, not from the program's start.
    static const QElapsedTimer steady = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return steady.elapsed();
}

void setSteadyClock(std::function<qint64()> clock)
{
    replacement() = std::move(clock);
}
