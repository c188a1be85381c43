#include "services/modehelpmanager.h"

#include "core/resultcode.h"

unsigned ModeHelpManager::mapResultCode(unsigned code)
{
    // With no employees, the administrator of this database can add some.
    return code == VKR_NO_EMPLOYEE ? VKR_NO_EMPLOYEE_SERVER : code;
}

IModeHelper *createModeHelpManager()
{
    static ModeHelpManager instance;
    return &instance;
}
