#pragma once

#include "services/imodehelper.h"

// Mode helper of a station with its own database (stand-alone and server).
class ModeHelpManager : public IModeHelper
{
public:
    unsigned mapResultCode(unsigned code) override;
};

IModeHelper *createModeHelpManager();
