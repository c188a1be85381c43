// The seven management pages: made once in stand-alone and server mode,
// reporting to the status bar, and followed by the stations in server mode.
#include "mainwindow/timetracking.h"

#include <exception>

#include <QBoxLayout>

#include "core/queuedcall.h"
#include "mainwindow/reportsframe.h"
#include "network/trackerserver.h"
#include "ui/events/eventwidget.h"
#include "ui/people/bulletinboard.h"
#include "ui/people/departmentlist.h"
#include "ui/people/employeelist.h"
#include "ui/reports/reportconfiguration.h"
#include "ui/schedule/exceptionlist.h"
#include "ui/schedule/shiftlist.h"

#include "ui_timetracking.h"

namespace {

// Margin applied on all four sides of each page's layout; makePageOnce and createReportPage both
// use it.
const int pageMargin = 7;

// Makes the page unless it exists, puts it into its frame's layout and
// stores it; false when it existed. A throwing constructor leaves member null.
template <typename Page, typename Make>
bool makePageOnce(Page *&member, QBoxLayout *layout, Make make)
{
    // Returning false here makes the caller skip its connect calls, so creating a page a second
    // time neither adds a second widget nor doubles the signal connections.
    if (member)
        return false;
    member = make();
    layout->addWidget(member);
    // The margins are set only when a page is first made, on the layout that has just received it.
    layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
    return true;
}

} // namespace

// Each create method catches its own exceptions and reports them to the status bar, so one failing
// page does not stop the pages after it from being made.
void timetracking::createManagementPages()
{
    createEventPage();
    createDepartmentPage();
    createEmployeePage();
    createBulletinPage();
    createReportPage();
    createShiftPage();
    createExceptionPage();
}

void timetracking::createEventPage()
{
    try {
        if (!makePageOnce(eventWidget, m_ui->verticalLayoutAttendanceEvent, [this] {
                // The page gets the model that exists at this moment; shareEmployeeTreeModel
                // passes it each replacement model after a rebuild. employeeStatusMap is shared by
                // address with the tree code, which clears and refills it.
                return new EventWidget(m_ui->frameAttendanceEventManagement, employeeTreeModel, this, trayIcon,
                                       trayMenu, &employeeStatusMap);
            }))
            return;
        // Page errors go to the status bar as non-persistent messages, and edits made on the page
        // patch the employee tree through slotUpdateEmployeeTreeView.
        connect(eventWidget, &EventWidget::errorMessage, this, &timetracking::slotUpdateErrorMessage);
        connect(eventWidget, &EventWidget::updateEmployeeTreeView, this, &timetracking::slotUpdateEmployeeTreeView);
        eventWidget->show();
    } catch (const std::exception &failure) {
        // Every create method reports a failure the same way: the exception text goes through tr()
        // and is shown as an error that clears after the timeout.
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::createDepartmentPage()
{
    try {
        if (!makePageOnce(departmentList, m_ui->verticalLayoutDepartmentManagement, [this] {
                return new DepartmentList(m_ui->frameDepartmentManagement, this, trayIcon, trayMenu);
            }))
            return;
        connect(departmentList, &DepartmentList::errorMessage, this, &timetracking::slotUpdateErrorMessage);
        // The page's busy state is copied into the window's processing flag, which
        // slotOpenKestravion checks before it resumes the check-in camera.
        connect(departmentList, &DepartmentList::processing, this, &timetracking::slotSetProcessingStatus);
        departmentList->show();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::createEmployeePage()
{
    try {
        if (!makePageOnce(employeeList, m_ui->verticalLayoutEmployeeManagement, [this] {
                return new EmployeeList(m_ui->frameEmployeeManagement, this, trayIcon, trayMenu, &employeeStatusMap);
            }))
            return;
        connect(employeeList, &EmployeeList::errorMessage, this, &timetracking::slotUpdateErrorMessage);
        connect(employeeList, &EmployeeList::processing, this, &timetracking::slotSetProcessingStatus);
        employeeList->show();
        // Runs only when the page is first made, after it has been added to its layout and shown.
        employeeList->applyUsingShiftSetting();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::createBulletinPage()
{
    try {
        if (!makePageOnce(bulletinBoard, m_ui->verticalLayoutBulletinManagement, [this] {
                return new BulletinBoard(m_ui->frameBulletinBoard, this, trayIcon, trayMenu);
            }))
            return;
        connect(bulletinBoard, &BulletinBoard::errorMessage, this, &timetracking::slotUpdateErrorMessage);
        bulletinBoard->show();
        // Runs only when the board is first made, after it has been shown.
        slotSetNumberOfBulletinForAll();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::createReportPage()
{
    try {
        // The report page does not use makePageOnce; createReportsPage receives the frame and the
        // window itself, so this method sets only the layout margins.
        if (reportConfiguration)
            return;
        // Connects errorMessage and clearMessage to the status bar.
        reportConfiguration =
            createReportsPage(m_ui->frameReportsManagement, this, trayIcon, trayMenu, this);
        // Same margins that makePageOnce sets on the other pages' layouts.
        m_ui->verticalLayoutReportManagement->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);
        reportConfiguration->show();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::createShiftPage()
{
    try {
        if (!makePageOnce(shiftList, m_ui->verticalLayoutShiftManagement, [this] {
                return new ShiftList(m_ui->frameShiftManagement, this, trayIcon, trayMenu);
            }))
            return;
        connect(shiftList, &ShiftList::errorMessage, this, &timetracking::slotUpdateErrorMessage);
        shiftList->show();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::createExceptionPage()
{
    try {
        if (!makePageOnce(exceptionList, m_ui->verticalLayoutExceptionManagement, [this] {
                return new ExceptionList(m_ui->frameExceptionManagement, this, trayIcon, trayMenu);
            }))
            return;
        connect(exceptionList, &ExceptionList::errorMessage, this, &timetracking::slotUpdateErrorMessage);
        exceptionList->show();
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

// The server lives in its own thread: every one of these is queued, with
// its arguments copied into the call on this thread.
void timetracking::connectPagesToServer(TrackerServer *server)
{
    // Pages that were never made, or whose constructor threw, are still null and are skipped, so
    // this has an effect only after createManagementPages. The shift, exception and report pages
    // are not linked to the server at all.
    if (departmentList) {
        connectQueued(departmentList, &DepartmentList::addedDepartment, server, &TrackerServer::slotAddDepartment);
        connectQueued(departmentList, &DepartmentList::deletedDepartment, server, &TrackerServer::slotDeleteDepartment);
    }
    if (eventWidget) {
        connectQueued(eventWidget, &EventWidget::addedAttendanceEvent, server, &TrackerServer::slotAddAttendaceEvent);
        connectQueued(eventWidget, &EventWidget::editedAttendanceEvent, server, &TrackerServer::slotEditAttendaceEvent);
        connectQueued(eventWidget, &EventWidget::deletedAttendanceEvent, server, &TrackerServer::slotDeleteAttendaceEvent);
    }
    if (employeeList) {
        connectQueued(employeeList, &EmployeeList::addedEmployee, server, &TrackerServer::slotAddEmployee);
        connectQueued(employeeList, &EmployeeList::editedEmployee, server, &TrackerServer::slotEditEmployee);
        connectQueued(employeeList, &EmployeeList::deletedEmployee, server, &TrackerServer::slotDeleteEmployee);
        // An event deleted from the employee page reaches the same server slot as one deleted on
        // the event page.
        connectQueued(employeeList, &EmployeeList::deletedEvent, server, &TrackerServer::slotDeleteAttendaceEvent);
    }
    if (bulletinBoard) {
        connectQueued(bulletinBoard, &BulletinBoard::addBulletinForAll, server, &TrackerServer::slotAddBulletinForAll);
        connectQueued(bulletinBoard, &BulletinBoard::editBulletinForAll, server, &TrackerServer::slotEditBulletinForAll);
        connectQueued(bulletinBoard, &BulletinBoard::deleteBulletinForAll, server,
                &TrackerServer::slotDeleteBulletinForAll);
    }
}
