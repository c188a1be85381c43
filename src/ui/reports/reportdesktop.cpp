/*
 * Shows the report's print dialog. askPrintDialog uses the function set through
 * setPrintDialogFunction when there is one, and otherwise runs the desktop's own QPrintDialog
 * modally and reports whether it was accepted.
 */
#include "ui/reports/reportdesktop.h"

#include <utility>

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace {

PrintDialogFunction &printDialogFunction()
{
    static PrintDialogFunction function;
    return function;
}

} // namespace

void setPrintDialogFunction(PrintDialogFunction function)
{
    printDialogFunction() = std::move(function);
}

bool askPrintDialog(QPrinter *printer, QWidget *parent)
{
    if (printDialogFunction())
        return printDialogFunction()(printer, parent);
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("TDPreviewDialog", "Print Document"));
    return dialog.exec() == QDialog::Accepted;
}
