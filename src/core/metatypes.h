#pragma once

#include <QMetaType>

#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/shift.h"

Q_DECLARE_METATYPE(Employee)
Q_DECLARE_METATYPE(Department)
Q_DECLARE_METATYPE(Bulletin)
Q_DECLARE_METATYPE(VKR_EVENT_TYPE)
Q_DECLARE_METATYPE(Shift)

// Registers the records and the result code that travel in queued signals,
// under their names. Call before the first queued connection carrying them.
void registerMetaTypes();
