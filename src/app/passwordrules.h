#pragma once

#include <QString>

// The rules every administrator password dialog applies before the
// database sees a password.

constexpr int minimumAdminPasswordLength = 4;

// Only the plain blank counts; the dialogs take passwords as typed.
inline bool containsBlank(const QString &password)
{
    return password.contains(QLatin1Char(' '));
}
