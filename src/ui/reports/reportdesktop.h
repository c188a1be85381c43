#pragma once

#include <functional>

#include <QString>

#include "ui/common/desktopfile.h"

class QPrinter;
class QWidget;

// What the report preview asks of the desktop besides a file name (which
// comes from the program's file-chooser seam): the print dialog, and the
// opening of the exported file (openFileOnDesktop, with its own seam). The
// print dialog can be replaced (tests answer it without windows); an empty
// function restores the desktop's own.

// True when the user accepted the print dialog for printer.
using PrintDialogFunction = std::function<bool(QPrinter *printer, QWidget *parent)>;

void setPrintDialogFunction(PrintDialogFunction function);

bool askPrintDialog(QPrinter *printer, QWidget *parent);
