#pragma once

#include <functional>

#include <QString>

class QUrl;
class QWidget;

// Opens a local file with the program the desktop has for its kind (the
// help page, an exported report). The desktop may have none, or no launcher
// at all: then the user is told in a message box with title that names the
// file, instead of nothing happening. A missing file is told the same way.
// True when the desktop took the file.
bool openFileOnDesktop(QWidget *parent, const QString &title, const QString &path);

// Test seam: replaces the desktop's opening of a URL; true means opened.
// Tests launch nothing; an empty function restores the desktop's own.
using OpenUrlFunction = std::function<bool(const QUrl &url)>;
void setOpenUrlFunction(OpenUrlFunction function);
