#pragma once

#include <ctime>

#include <QDateTime>
#include <QObject>
#include <QTimer>

// PLACEHOLDER until the station client is built: the server time a client
// keeps. The real manager sets the kept time from the server's answers and
// asks for it again now and then; here only the 500 ms advance, stopTimer and
// nowUtcTm are real.
class TrackerTimeManager : public QObject
{
    Q_OBJECT

public:
    static TrackerTimeManager *getInstance();

    // The current time in UTC: in client mode (2) the kept server time, else
    // the PC's clock.
    static struct tm nowUtcTm(int appMode);

    // The kept server time as local time; invalid until it was set.
    QDateTime serverTime() const { return m_serverTime; }
    void setServerTime(const QDateTime &time);
    void stopTimer();

signals:
    void clientGetServerTime();

private:
    TrackerTimeManager();
    void advance();

    QTimer m_timer;
    QDateTime m_serverTime;
};
