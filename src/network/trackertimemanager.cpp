/*
 * Keeps the station's copy of the server time. setServerTime stores a time and starts the tick
 * timer; each tick, update adds the milliseconds the clock reports since the last tick, and asks
 * for a fresh time once more than requestPeriodMs has built up. nowUtcTm reads that copy only in
 * mode 2.
 */
#include "network/trackertimemanager.h"

#include <memory>

#include <QElapsedTimer>

#include "core/timehelpers.h"

namespace {

TrackerTimeManager::ElapsedClock monotonicClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    // Both lambdas share the timer, so it outlives this function.
    return {[timer] { timer->restart(); }, [timer] { return timer->elapsed(); }};
}

} // namespace

TrackerTimeManager *TrackerTimeManager::getInstance()
{
    static TrackerTimeManager instance;
    return &instance;
}

TrackerTimeManager::TrackerTimeManager(ElapsedClock clock)
    : m_clock(clock.elapsed ? std::move(clock) : monotonicClock())
{
    m_tickTimer.setInterval(tickIntervalMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &TrackerTimeManager::update);
}

struct tm TrackerTimeManager::nowUtcTm(int appMode)
{
    if (appMode == 2) {
        const TrackerTimeManager *manager = getInstance();
        if (manager->m_serverTime.isValid())
            return manager->keptUtcTm();
    }
    return qDateTimeToTm(QDateTime::currentDateTimeUtc());
}

struct tm TrackerTimeManager::keptUtcTm() const
{
    const qint64 seconds = m_serverTime.toSecsSinceEpoch();
    return qDateTimeToTm(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
}

void TrackerTimeManager::setServerTime(const QDateTime &localServerTime)
{
    m_serverTime = localServerTime;
    if (m_tickTimer.isActive())
        return; // the running counters advance the new time
    // Reset with the clock so the first tick counts from here: a reading of 500 adds 500 ms.
    m_lastElapsed = 0;
    m_accumulated = 0;
    m_clock.restart();
    m_tickTimer.start();
}

void TrackerTimeManager::stop()
{
    m_tickTimer.stop();
}

void TrackerTimeManager::update()
{
    const qint64 reading = m_clock.elapsed();
    const qint64 delta = reading - m_lastElapsed;
    m_lastElapsed = reading;
    m_serverTime = m_serverTime.addMSecs(delta);
    m_accumulated += delta;
    // Strictly greater: 1200 ticks of 500 ms reach exactly 600000 and do not ask yet.
    if (m_accumulated > requestPeriodMs) {
        m_accumulated = 0;
        emit clientGetServerTime();
    }
}
