#pragma once

#include <QDBusConnection>
#include <QObject>

// The machine's suspend and resume, as systemd-logind announces them with
// its PrepareForSleep(bool) signal: true before the machine sleeps, false
// after it woke up. Without the bus nothing is announced.
// The system bus's address: $DBUS_SYSTEM_BUS_ADDRESS, else the standard
// socket. Read at each call, so every connection sees the current value.
QString systemBusAddress();

class SleepEvents : public QObject
{
    Q_OBJECT

public:
    // Listens on bus, normally the system bus.
    explicit SleepEvents(const QDBusConnection &bus, QObject *parent = nullptr);

    // True when the bus is connected and the signal subscribed.
    bool isListening() const { return m_listening; }

signals:
    void suspending();
    void resuming();

private slots:
    void onPrepareForSleep(bool start);

private:
    bool m_listening = false;
};
