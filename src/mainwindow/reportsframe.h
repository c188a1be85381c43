#pragma once

class QFrame;
class QMenu;
class QObject;
class QSystemTrayIcon;
class QWidget;
class ReportConfiguration;

// The main window's side of its reports page, for the window's start-up,
// navigation and shortcut code to call: the page is made once (stand-alone
// and server mode), refreshed on every showing of the reports frame, and
// runs its report on Enter or Return while the frame is visible.

// Creates the page in frame's layout (or a new one) and connects its
// errorMessage to statusBar's slotUpdateErrorMessage(QString,bool) and its
// clearMessage to statusBar's slotClearStatusBarMessage(). mainWindow is
// disabled and the tray menu detached while a report runs.
ReportConfiguration *createReportsPage(QFrame *frame, QWidget *mainWindow, QSystemTrayIcon *trayIcon,
                                       QMenu *trayMenu, QObject *statusBar);

// On each showing of the reports frame: the departments, the defaults, then
// the employees. A failing department read passes to the caller.
void refreshReportsPage(ReportConfiguration *page);

// The Enter and Return shortcut: runs the report when frame is visible.
// Returns whether it ran.
bool showReportForShortcut(ReportConfiguration *page, const QFrame *frame);
