/*
 * Reads the shared usingShift flag while holding settingsMutex.
 */
#include "services/shiftsetting.h"

#include <mutex>

#include "core/settings.h"

bool isUsingShift()
{
    std::lock_guard lock(settingsMutex());
    return usingShift;
}
