#include "network/trackertimemanager.h"

#include "core/timehelpers.h"

TrackerTimeManager *TrackerTimeManager::getInstance()
{
    static TrackerTimeManager *instance = new TrackerTimeManager;
    return instance;
}

TrackerTimeManager::TrackerTimeManager()
{
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &TrackerTimeManager::advance);
}

struct tm TrackerTimeManager::nowUtcTm(int appMode)
{
    if (appMode == 2) {
        const QDateTime kept = getInstance()->serverTime();
        const time_t seconds = kept.isValid() ? time_t(kept.toSecsSinceEpoch()) : time(nullptr);
        struct tm utc = {};
        gmtime_r(&seconds, &utc);
        return utc;
    }
    return qDateTimeToTm(QDateTime::currentDateTimeUtc());
}

void TrackerTimeManager::setServerTime(const QDateTime &time)
{
    m_serverTime = time;
    if (!m_timer.isActive())
        m_timer.start();
}

void TrackerTimeManager::stopTimer()
{
    m_timer.stop();
}

void TrackerTimeManager::advance()
{
    if (m_serverTime.isValid())
        m_serverTime = m_serverTime.addMSecs(m_timer.interval());
}
