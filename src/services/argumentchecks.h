#pragma once

#include <string>

#include "core/resultcode.h"
#include "core/retexcept.h"

// Argument checks of the data services, each throwing the code the pages
// expect for it.

// A missing out-parameter (or other required pointer).
template <class T>
void requireOut(const T *out)
{
    if (!out)
        throw RetExcept(VKR_INVALID_PARAMETER);
}

inline void requireEmployeeId(const std::string &employeeId)
{
    if (employeeId.empty())
        throw RetExcept(VKR_EMPLOYEE_ID_INVALID);
}
