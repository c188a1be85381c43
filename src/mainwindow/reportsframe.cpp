/*
 * Builds the reports page into the frame the caller gives and wires it to the status bar. It also
 * refreshes the page on each showing and runs its report for a shortcut only while the frame is
 * visible. Each function after the first takes the page pointer that createReportsPage returned.
 */
#include "mainwindow/reportsframe.h"

#include <QFrame>
#include <QVBoxLayout>

#include "ui/reports/reportconfiguration.h"

ReportConfiguration *createReportsPage(QFrame *frame, QWidget *mainWindow, QSystemTrayIcon *trayIcon,
                                       QMenu *trayMenu, QObject *statusBar)
{
    auto *page = new ReportConfiguration(frame, mainWindow, trayIcon, trayMenu);
    // A layout the form already gave the frame is reused; a new vertical one is made only when the
    // frame has none.
    QLayout *layout = frame->layout();
    if (!layout)
        layout = new QVBoxLayout(frame);
    layout->addWidget(page);
    if (statusBar) {
        // String-based connections, because statusBar is a plain QObject: the slots are looked up
        // by name at run time, not checked when compiling.
        QObject::connect(page, SIGNAL(errorMessage(QString, bool)), statusBar,
                         SLOT(slotUpdateErrorMessage(QString, bool)));
        QObject::connect(page, SIGNAL(clearMessage()), statusBar, SLOT(slotClearStatusBarMessage()));
    }
    return page;
}

void refreshReportsPage(ReportConfiguration *page)
{
    if (!page)
        return;
    page->updateDepartmentList();
    page->resetConfiguration();
    page->updateEmployeeList();
}

bool showReportForShortcut(ReportConfiguration *page, const QFrame *frame)
{
    if (!page || !frame || !frame->isVisible())
        return false;
    page->showReport();
    return true;
}
