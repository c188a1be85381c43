#pragma once

#include <functional>

#include <QString>

class QPrinter;
class QUrl;
class QWidget;

// What the report preview asks of the desktop: the print dialog, the file
// chooser of an export and the opening of the exported file. Each can be
// replaced (tests answer them without windows and launch nothing); an empty
// function restores the desktop's own.

// True when the user accepted the print dialog for printer.
using PrintDialogFunction = std::function<bool(QPrinter *printer, QWidget *parent)>;
// The chosen file name, or empty when cancelled.
using SaveFileFunction = std::function<QString(QWidget *parent, const QString &caption,
                                               const QString &proposedFile, const QString &filter)>;
using OpenUrlFunction = std::function<bool(const QUrl &url)>;

void setPrintDialogFunction(PrintDialogFunction function);
void setSaveFileFunction(SaveFileFunction function);
void setOpenUrlFunction(OpenUrlFunction function);

bool askPrintDialog(QPrinter *printer, QWidget *parent);
QString askSaveFileName(QWidget *parent, const QString &caption, const QString &proposedFile,
                        const QString &filter);
bool openReportUrl(const QUrl &url);
