#pragma once

#include <QString>

// A loose address rule: something before the first "@", a "." at least two
// places after it, and at least two characters after the last ".".
bool isEmailAddress(const QString &text);
