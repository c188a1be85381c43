#pragma once

#include <cstdint>

#include <QObject>
#include <QTimer>

class TrackerMessage;

// The time-out of one request a station sent: fires once, with the request's
// reference.
class TimerManager : public QObject
{
    Q_OBJECT

public:
    explicit TimerManager(QObject *parent);
    ~TimerManager() override;

    void setInterval(int msec);
    void start();
    void stop();
    // Keeps the request's type, reference and sequence.
    void setRequest(const TrackerMessage &request);
    int getReference() const { return m_reference; }
    int getType() const { return m_type; }

signals:
    void connectTimeout(int reference);

public slots:
    void slotTimeOut();

private:
    QTimer m_timer;
    std::int32_t m_type = 0;
    std::int32_t m_reference = 0;
    std::int32_t m_sequence = 0;
};
