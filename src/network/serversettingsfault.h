#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>

#include "core/resultcode.h"

class QHostAddress;

// What keeps the server from starting on its address and port settings:
// VKR_OK, or the code that names the setting. An empty address means every
// address; anything else must be an IP address, and the port must lie in
// 1-65535.
VKR_RESULT_CODE serverSettingsFault(const QString &address, int port);

// VKR_SERVER_ADDRESS_NOT_LISTENABLE for an address no station can connect
// to although the system lets a server bind it (a multicast address, the
// broadcast address or that of one of this PC's networks, unless it is also
// one of the PC's own addresses), else VKR_OK.
VKR_RESULT_CODE listenAddressFault(const QHostAddress &address);
// The same, with the PC's addresses and networks given.
VKR_RESULT_CODE listenAddressFault(const QHostAddress &address, const QList<QNetworkAddressEntry> &ownAddresses);

// The code a listen on address that failed with error shows: the setting
// and the reason, or VKR_SERVER_START_FAILED for a busy port and causes
// that name no setting.
VKR_RESULT_CODE listenFailure(QAbstractSocket::SocketError error, const QHostAddress &address);
// True for the failures whose cause may go away by itself (a busy port, an
// address the PC does not have yet, as before its network is up): the
// listen is tried again, and the status clears once it succeeds.
bool listenIsTriedAgain(VKR_RESULT_CODE failure);
