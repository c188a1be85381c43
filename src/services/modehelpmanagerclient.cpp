#include "services/modehelpmanagerclient.h"

#include "core/resultcode.h"

unsigned ModeHelpManagerClient::mapResultCode(unsigned code)
{
    // A station has no database of its own: employees come from the server.
    return code == VKR_NO_EMPLOYEE ? VKR_NO_EMPLOYEE_CLIENT : code;
}

IModeHelper *createModeHelpManagerClient()
{
    static ModeHelpManagerClient instance;
    return &instance;
}
