/*
 * Registers the result code type with Qt under its name, for queued signals.
 */
#include "core/resultcode.h"

void registerResultCodeMetaType()
{
    qRegisterMetaType<VKR_RESULT_CODE>("VKR_RESULT_CODE");
}
