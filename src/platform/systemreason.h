#pragma once

#include <cstring>

#include <QString>

// The system's text for an errno value, as a message names its reason.
inline QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
