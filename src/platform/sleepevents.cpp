/*
 * Subscribes to logind's PrepareForSleep signal on a given D-Bus connection and passes it on as
 * suspending() or resuming(); systemBusAddress gives the address such a connection is opened with.
 */
#include "platform/sleepevents.h"

QString systemBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    // A variable that is set but empty counts as unset, so the standard socket path is used.
    return address.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket") : address;
}

SleepEvents::SleepEvents(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
{
    // Without a connection nothing is subscribed and m_listening stays false.
    if (!bus.isConnected())
        return;
    // connect needs a non-const connection, so bus is copied first.
    QDBusConnection connection(bus);
    m_listening = connection.connect(QStringLiteral("org.freedesktop.login1"),
                                     QStringLiteral("/org/freedesktop/login1"),
                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                     QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
}

void SleepEvents::onPrepareForSleep(bool start)
{
    if (start)
        emit suspending();
    else
        emit resuming();
}
