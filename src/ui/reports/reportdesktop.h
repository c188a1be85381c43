#pragma once

#include <functional>

#include <QString>

class QPrinter;
class QUrl;
class QWidget;

// What the report preview asks of the desktop besides a file name (which
// comes from the program's file-chooser seam): the print dialog and the
// opening of the exported file. Each can be replaced (tests answer them
// without windows and launch nothing); an empty function restores the
// desktop's own.

// True when the user accepted the print dialog for printer.
using PrintDialogFunction = std::function<bool(QPrinter *printer, QWidget *parent)>;
using OpenUrlFunction = std::function<bool(const QUrl &url)>;

void setPrintDialogFunction(PrintDialogFunction function);
void setOpenUrlFunction(OpenUrlFunction function);

bool askPrintDialog(QPrinter *printer, QWidget *parent);
bool openReportUrl(const QUrl &url);
