#pragma once

#include "services/imodehelper.h"

// Mode helper of a client station.
class ModeHelpManagerClient : public IModeHelper
{
public:
    unsigned mapResultCode(unsigned code) override;
};

IModeHelper *createModeHelpManagerClient();
