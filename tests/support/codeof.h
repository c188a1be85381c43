#pragma once

#include <functional>

#include "core/resultcode.h"
#include "core/retexcept.h"

// The code a call fails with, VKR_OK when it does not fail. Any other
// exception passes on and fails the test.
inline unsigned codeOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const RetExcept &e) {
        return e.getCode();
    }
    return VKR_OK;
}
