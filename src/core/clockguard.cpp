#include "core/clockguard.h"

#include <QMutexLocker>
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
    QMutexLocker lock(&settingsMutex());
    if (allowSystemClockChange)
        return false;
    return resultApp != 0 || hashSave != clockOffsetDigest(resultApp);
}

void storeClockOffset(int offsetMs)
{
    QMutexLocker lock(&settingsMutex());
    resultApp = offsetMs;
    hashSave = clockOffsetDigest(offsetMs);
    saveAppSettings();
}
