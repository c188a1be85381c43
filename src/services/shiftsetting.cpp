#include "services/shiftsetting.h"

#include <QMutexLocker>

#include "core/settings.h"

bool isUsingShift()
{
    QMutexLocker lock(&settingsMutex());
    return usingShift;
}
