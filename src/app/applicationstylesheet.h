#pragma once

#include <QString>

// The style sheet of the whole application: table headers, tab widgets and
// the blue push buttons.
QString applicationStyleSheet();
