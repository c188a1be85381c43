#pragma once

#include <QString>

class QWidget;

// Saves a picture of the widget's window as <name>.png in
// $KESTRAVION_SCREENSHOT_DIR, for a person to look at; tests never compare
// pixels. Under an X server the screen is grabbed (QScreen::grabWindow), so
// the picture shows what a user sees; offscreen the widget renders itself.
// Returns the file's path, or an empty text when the variable is unset or
// the picture could not be taken or written.
QString saveScreenshot(QWidget *widget, const QString &name);
