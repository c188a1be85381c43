#pragma once

#include <algorithm>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A timer ticking on the GUI thread while it lives. It ticks only where the
// work lets events run, so the longest gap between two ticks is the longest
// time the thread could not answer. The gap from the start to the first tick
// and from the last tick to the reading count too.
class GuiHeartbeat
{
public:
    explicit GuiHeartbeat(int intervalMs)
    {
        m_clock.start();
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(intervalMs);
    }

    // Starts a new phase: gaps before now no longer count.
    void restart()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
    }

    // The longest gap since the start or the last restart(), up to now.
    double longestGapMs()
    {
        tick();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
