#pragma once

#include <QString>

#include "core/resultcode.h"

// What keeps the server from starting on its address and port settings:
// VKR_OK, or the code that names the setting. An empty address means every
// address; anything else must be an IP address, and the port must lie in
// 1-65535.
VKR_RESULT_CODE serverSettingsFault(const QString &address, int port);
