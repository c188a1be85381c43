/*
 * Reads and writes the ResultApp and HashSave settings under the settings mutex. A change is
 * flagged when a shift is stored or the digest no longer matches. Writing sets both values
 * together, then saves.
 */
#include "core/clockguard.h"

#include <mutex>

#include <QString>

#include "core/hash.h"
#include "core/settings.h"

std::string clockOffsetDigest(int resultApp)
{
    std::string digest;
    hashString(QString::number(resultApp).toStdString(), std::string(), digest);
    return digest;
}

bool isClockChangeFlagged()
{
    std::lock_guard lock(settingsMutex());
    if (allowSystemClockChange)
        return false;
    return resultApp != 0 || hashSave != clockOffsetDigest(resultApp);
}

QString storeClockOffset(int offsetMs)
{
    std::lock_guard lock(settingsMutex());
    resultApp = offsetMs;
    hashSave = clockOffsetDigest(offsetMs);
    return saveAppSettings();
}
