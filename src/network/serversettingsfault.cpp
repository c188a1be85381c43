#include "network/serversettingsfault.h"

#include <QHostAddress>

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
