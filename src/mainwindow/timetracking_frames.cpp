// Which frame the window shows: the management frames, Back, the Delete key
// and the tools that need employees.
#include "mainwindow/timetracking.h"

#include <exception>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QStatusBar>

#include "camera/capture/singleiriswidget.h"
#include "mainwindow/reportsframe.h"
#include "services/datainterfaces.h"
#include "services/iemployeedb.h"
#include "ui/events/eventwidget.h"
#include "ui/people/bulletinboard.h"
#include "ui/people/departmentlist.h"
#include "ui/people/employeelist.h"
#include "ui/reports/reportconfiguration.h"
#include "ui/schedule/exceptionlist.h"
#include "ui/schedule/shiftlist.h"

#include "ui_timetracking.h"

// Check-in capture is stopped before anything is hidden, and the camera is paused after. Every
// caller then shows just the one frame it wants, which keeps two frames from being visible at
// once.
void timetracking::hideAllFrames()
{
    if (checkInWidget)
        checkInWidget->stopCheckInCapture();
    for (QWidget *widget : std::initializer_list<QWidget *>{
             m_ui->frameAttendanceEventManagement, m_ui->frameBulletinBoard, m_ui->frameReportsManagement,
             m_ui->frameCheckInIris, m_ui->frameResultSuccess, m_ui->frameNoEmployee, m_ui->frameTools,
             m_ui->frameCheckInPass, m_ui->frameMainAdminManagement, m_ui->tvwEmployee, m_ui->toolButtonBack,
             m_ui->frameDepartmentManagement, m_ui->frameEmployeeManagement, m_ui->frameShiftManagement,
             m_ui->frameExceptionManagement})
        widget->hide();
    pauseCheckInCamera();
}

// Hiding comes first so that only the requested frame and the Back button remain. The status bar
// is shown and cleared so no message from an earlier page stays.
void timetracking::showManagementFrame(QWidget *frame)
{
    hideAllFrames();
    m_ui->toolButtonBack->show();
    frame->show();
    statusBar()->show();
    slotClearStatusBarMessage();
}

void timetracking::slotShowFrameToolManagement()
{
    showManagementFrame(m_ui->frameTools);
}

// The frame is shown before its list is reloaded. A failure while reloading is reported in the
// status bar as an error, and the frame stays shown.
void timetracking::slotShowFrameEmployeesManagement()
{
    showManagementFrame(m_ui->frameEmployeeManagement);
    try {
        if (employeeList) {
            employeeList->reloadEmployeeStatus();
            employeeList->updateEmployeeList();
        }
    } catch (const std::exception &failure) {
        // The exception text is passed through tr, so it is shown translated when a translation
        // for that exact text exists, otherwise as thrown.
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotShowFrameDepartmentsManagement()
{
    showManagementFrame(m_ui->frameDepartmentManagement);
    if (departmentList)
        departmentList->updateDepartmentList();
}

void timetracking::slotShowFrameReportsManagement()
{
    showManagementFrame(m_ui->frameReportsManagement);
    try {
        refreshReportsPage(reportConfiguration);
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
    // This runs even when the refresh failed, so Tab still moves from the menu into the reports
    // frame.
    setTabOrder(m_ui->frameMenu, m_ui->frameReportsManagement);
}

void timetracking::slotShowFrameBulletinBoardsManagement()
{
    showManagementFrame(m_ui->frameBulletinBoard);
    if (bulletinBoard)
        bulletinBoard->updateBulletinList();
}

void timetracking::slotShowFrameShiftManagement()
{
    showManagementFrame(m_ui->frameShiftManagement);
    try {
        if (shiftList)
            shiftList->updateShiftList();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotShowFrameEventManagement()
{
    showManagementFrame(m_ui->frameAttendanceEventManagement);
    try {
        if (eventWidget) {
            eventWidget->clearCurrentEmployee();
            // The tree model is rebuilt before it is handed to the widget and before the view is
            // reset, so the view starts from the current employees.
            rebuildEmployeeTreeModel();
            eventWidget->setEmployeeModel(employeeTreeModel);
            eventWidget->resetEventView();
            eventWidget->slotAcceptedSystemTimeChange(false);
        }
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotShowFrameExceptionManagement()
{
    showManagementFrame(m_ui->frameExceptionManagement);
    try {
        if (exceptionList)
            exceptionList->updateExceptionList();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotGoBack()
{
    try {
        // Logged out meanwhile (a server error does that): back to the
        // check-in or the main status, never to an empty window.
        if (!adminLoggedIn) {
            showIrisCheckInView();
            return;
        }
        // The main administration frame replaces whatever page was shown. The tools are enabled
        // again because a page may have added or removed employees.
        hideAllFrames();
        m_ui->frameMainAdminManagement->show();
        slotClearStatusBarMessage();
        enableEmployeeDependentTools();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::enableEmployeeDependentTools()
{
    int employees = 0;
    // The count starts at 0 before the call. Bulletins, reports, events and exceptions need at
    // least one employee, e.g. with 0 employees those four tiles are disabled. The other four
    // tiles are always enabled.
    employeeDB->countEmployees(&employees);
    const bool any = employees > 0;
    for (QWidget *tool : {m_ui->toolBulletin_Board, m_ui->toolReports, m_ui->toolEvent, m_ui->toolException})
        tool->setEnabled(any);
    for (QWidget *tool : {m_ui->toolEmployees, m_ui->toolDepartment, m_ui->toolShift, m_ui->toolTools})
        tool->setEnabled(true);
}

void timetracking::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Control are left out so that submitting the password does not wipe the
    // message it produced.
    const int key = event->key();
    // Typing in the password view removes the last message.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Control && m_ui->frameCheckInPass->isVisible())
        slotClearStatusBarMessage();
    // A Delete that a visible management page takes is not passed on. Every other key, and a
    // Delete with no such page, goes to QMainWindow.
    if (key == Qt::Key_Delete && deleteOnVisiblePage())
        return;
    QMainWindow::keyPressEvent(event);
}

bool timetracking::deleteOnVisiblePage()
{
    // Each page runs its own delete on the key's release when the focus is
    // inside it; the window acts only for a key typed elsewhere, so one
    // press never asks twice.
    const auto acts = [this](QWidget *frame, QWidget *page) {
        // The page acts only when its frame is visible, the page object exists and the focused
        // widget is not inside the page.
        return frame->isVisible() && page && !page->isAncestorOf(focusWidget());
    };
    // The frames are tried in this fixed order. True is returned whenever one of them is visible,
    // even when no delete ran because focus was inside the page, so the key is not passed on.
    // False is returned only when none is visible.
    if (m_ui->frameEmployeeManagement->isVisible()) {
        if (acts(m_ui->frameEmployeeManagement, employeeList))
            employeeList->deleteSelectedEmployees();
    } else if (m_ui->frameDepartmentManagement->isVisible()) {
        if (acts(m_ui->frameDepartmentManagement, departmentList))
            departmentList->deleteSelectedDepartments();
    } else if (m_ui->frameBulletinBoard->isVisible()) {
        if (acts(m_ui->frameBulletinBoard, bulletinBoard))
            bulletinBoard->deleteSelectedBulletins();
    } else if (m_ui->frameAttendanceEventManagement->isVisible()) {
        if (acts(m_ui->frameAttendanceEventManagement, eventWidget))
            eventWidget->deleteByKey();
    } else if (m_ui->frameShiftManagement->isVisible()) {
        if (acts(m_ui->frameShiftManagement, shiftList))
            shiftList->deleteSelectedShifts();
    } else if (m_ui->frameExceptionManagement->isVisible()) {
        if (acts(m_ui->frameExceptionManagement, exceptionList))
            exceptionList->deleteSelectedExceptions();
    } else {
        return false;
    }
    return true;
}

bool timetracking::isDialogActive() const
{
    // Only a QDialog that is also the active window counts, so a dialog that is open but not
    // focused returns false.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (qobject_cast<QDialog *>(window) && window->isActiveWindow())
            return true;
    return false;
}

void timetracking::showIrisCheckInView()
{
    // The welcome timer is stopped on every path. With an administrator logged in nothing else
    // changes. A non-zero mainStatusCode shows that status instead of the check-in widget.
    welcomeTimer.stop();
    if (adminLoggedIn)
        return;
    if (mainStatusCode != 0) {
        slotShowMainStatus(mainStatusCode);
        return;
    }
    slotShowIrisCheckInWidget();
}
