#include "network/serversettingsfault.h"

#include <QHostAddress>
#include <QNetworkInterface>

VKR_RESULT_CODE serverSettingsFault(const QString &address, int port)
{
    // Parsed as the server parses it, blanks around it included.
    const bool addressUsable = address.trimmed().isEmpty() || !QHostAddress(address).isNull();
    const bool portUsable = port >= 1 && port <= 65535;
    if (!addressUsable && !portUsable)
        return VKR_SERVER_SETTINGS_INVALID;
    if (!addressUsable)
        return VKR_SERVER_ADDRESS_SETTING_INVALID;
    if (!portUsable)
        return VKR_SERVER_PORT_SETTING_INVALID;
    return VKR_OK;
}

namespace {

QList<QNetworkAddressEntry> ownAddressEntries()
{
    QList<QNetworkAddressEntry> entries;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces)
        entries += networkInterface.addressEntries();
    return entries;
}

// The broadcast address of one of this PC's networks (192.168.1.255 on
// 192.168.1.0/24), which the system lets a server bind as a local address.
// One that is also an address of the PC (a /32 set up with its own address
// as broadcast, as on some hosted machines) is a host's address like any.
bool isNetworkBroadcast(const QHostAddress &address, const QList<QNetworkAddressEntry> &entries)
{
    bool broadcast = false;
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().isEqual(address))
            return false;
        if (!entry.broadcast().isNull() && entry.broadcast().isEqual(address))
            broadcast = true;
    }
    return broadcast;
}

} // namespace

VKR_RESULT_CODE listenAddressFault(const QHostAddress &address)
{
    return listenAddressFault(address, ownAddressEntries());
}

VKR_RESULT_CODE listenAddressFault(const QHostAddress &address, const QList<QNetworkAddressEntry> &ownAddresses)
{
    // A connection is always made to one host's address, never to a group's.
    if (address.isMulticast() || address.isBroadcast() || isNetworkBroadcast(address, ownAddresses))
        return VKR_SERVER_ADDRESS_NOT_LISTENABLE;
    return VKR_OK;
}

VKR_RESULT_CODE listenFailure(QAbstractSocket::SocketError error, const QHostAddress &address)
{
    switch (error) {
    case QAbstractSocket::SocketAddressNotAvailableError:
        return VKR_SERVER_ADDRESS_NOT_ON_PC;
    case QAbstractSocket::UnsupportedSocketOperationError: {
        // ::ffff:a.b.c.d parses as an IP address, but an IPv6 socket that
        // takes IPv6 only cannot be bound to it.
        bool mapped = false;
        address.toIPv4Address(&mapped);
        const bool writtenAsIpv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
        return mapped && writtenAsIpv6 ? VKR_SERVER_ADDRESS_IPV4_IN_IPV6_FORM : VKR_SERVER_ADDRESS_NOT_LISTENABLE;
    }
    case QAbstractSocket::SocketAccessError:
        return VKR_SERVER_PORT_NOT_PERMITTED;
    default:
        return VKR_SERVER_START_FAILED;
    }
}

bool listenIsTriedAgain(VKR_RESULT_CODE failure)
{
    return failure == VKR_SERVER_START_FAILED || failure == VKR_SERVER_ADDRESS_NOT_ON_PC;
}
