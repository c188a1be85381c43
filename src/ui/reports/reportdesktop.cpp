#include "ui/reports/reportdesktop.h"

#include <utility>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace {

PrintDialogFunction &printDialogFunction()
{
    static PrintDialogFunction function;
    return function;
}

OpenUrlFunction &openUrlFunction()
{
    static OpenUrlFunction function;
    return function;
}

} // namespace

void setPrintDialogFunction(PrintDialogFunction function)
{
    printDialogFunction() = std::move(function);
}

void setOpenUrlFunction(OpenUrlFunction function)
{
    openUrlFunction() = std::move(function);
}

bool askPrintDialog(QPrinter *printer, QWidget *parent)
{
    if (printDialogFunction())
        return printDialogFunction()(printer, parent);
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("TDPreviewDialog", "Print Document"));
    return dialog.exec() == QDialog::Accepted;
}

bool openReportUrl(const QUrl &url)
{
    if (openUrlFunction())
        return openUrlFunction()(url);
    return QDesktopServices::openUrl(url);
}
