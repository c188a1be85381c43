#pragma once

#include <cstddef>

// An enrollee identifier the camera accepts: 1 to 31 ASCII letters or digits.
inline bool isValidEnrolleeId(const char *id)
{
    if (!id)
        return false;
    std::size_t length = 0;
    for (; id[length] != '\0'; ++length) {
        const char c = id[length];
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alphanumeric || length >= 31)
            return false;
    }
    return length > 0;
}
