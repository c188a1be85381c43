#pragma once

#include <QLocale>

// The locale the program formats times with: the one named by the Language
// setting, or the C locale for "system", "default" and names of no locale.
QLocale programLocale();
