#pragma once

#include <QString>

class QApplication;

// The style sheet of the whole application: table headers, tab widgets and
// the blue push buttons.
QString applicationStyleSheet();

// The program's look for one application object: Fusion, the style sheet,
// and a free font in place of the Windows font that the forms name.
void applyProgramLook(QApplication &application);
