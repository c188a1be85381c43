#pragma once

#include <ctime>
#include <functional>

#include <QDateTime>
#include <QObject>
#include <QTimer>

// The server's clock as a station keeps it: the latest server time received,
// advanced on every 500 ms tick by the exact milliseconds a monotonic counter
// says have passed, so late ticks do not make it drift. After a little more
// than ten minutes of ticks it asks for the server time again.
//
// Everything runs in the GUI thread.
class TrackerTimeManager : public QObject
{
    Q_OBJECT

public:
    // Milliseconds from a monotonic counter; restarted with restart().
    struct ElapsedClock
    {
        std::function<void()> restart;
        std::function<qint64()> elapsed;
    };

    static constexpr int tickIntervalMs = 500;
    static constexpr qint64 requestPeriodMs = 600000;

    static TrackerTimeManager *getInstance();

    // Tests give their own clock; the default is a QElapsedTimer.
    explicit TrackerTimeManager(ElapsedClock clock = {});

    // The current time as broken-down UTC, with the weekday counted as
    // qDateTimeToTm counts it (tm_wday 0 = Monday ... 6 = Sunday) in every
    // mode. In client mode (appMode 2) the kept server time in whole seconds,
    // or the PC's time before the first server time; otherwise the PC's time.
    static struct tm nowUtcTm(int appMode);

    // The kept server time as local time; invalid until the first one arrived.
    QDateTime serverTime() const { return m_serverTime; }
    bool isTicking() const { return m_tickTimer.isActive(); }

    void setServerTime(const QDateTime &localServerTime);
    // Stops the ticking; the kept time stays until the next server time.
    void stop();
    // The name the main window calls stop by.
    void stopTimer() { stop(); }

signals:
    void clientGetServerTime();

public slots:
    void update();

private:
    struct tm keptUtcTm() const;

    ElapsedClock m_clock;
    QTimer m_tickTimer;
    QDateTime m_serverTime;
    qint64 m_lastElapsed = 0;
    qint64 m_accumulated = 0;
};
