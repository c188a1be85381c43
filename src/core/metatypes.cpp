/*
 * Registers the records and the result code with Qt's meta-type system under their names, in one
 * call.
 */
#include "core/metatypes.h"

#include "core/resultcode.h"

void registerMetaTypes()
{
    qRegisterMetaType<Employee>("Employee");
    qRegisterMetaType<Department>("Department");
    qRegisterMetaType<Bulletin>("Bulletin");
    qRegisterMetaType<VKR_EVENT_TYPE>("VKR_EVENT_TYPE");
    qRegisterMetaType<Shift>("Shift");
    registerResultCodeMetaType();
}
