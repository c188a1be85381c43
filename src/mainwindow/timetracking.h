#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

#include "core/attendanceevent.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/employee.h"
#include "core/eventtype.h"
#include "core/resultcode.h"
#include "mainwindow/irisrepeatguard.h"
#include "platform/singleinstancelock.h"

class AppModeDialog;
class BulletinBoard;
class ClockThread;
class DepartmentList;
class EmployeeList;
class EventWidget;
class ExceptionList;
class QAction;
class QCompleter;
class QItemSelection;
class QKeyEvent;
class QModelIndex;
class QStandardItem;
class QMenu;
class QShortcut;
class QStandardItemModel;
class ReportConfiguration;
class ShiftList;
class SingleIrisWidget;
class TrackerClient;
class TrackerServer;
class TrackerServerThread;

namespace Ui {
class timetrackingClass;
}

// Employee ID (UTF-8) -> type of that employee's last event (0 IN, 1 OUT).
using EmployeeStatusMap = std::map<std::string, int>;

// The program's main window. It decides and applies the mode (stand-alone,
// server, client), runs the clocks, the status bar and the tray, and keeps
// the station from being quit or reconfigured without the administrator.
class timetracking : public QMainWindow
{
    Q_OBJECT

public:
    explicit timetracking(bool restartedWithAdmin, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~timetracking() override;

    bool isAdminLoggedIn() const;
    // After a restart that followed an administrator's session.
    void restoreAdminLogin();

    void pauseCheckInCamera();
    void resumeCheckInCamera();

    // The one writer of the status bar; persistent messages stay until the
    // next one.
    void showStatusMessage(const QString &text, bool isError, bool persistent);

    // Places dialog 20 pixels above the window's centre.
    void centerDialog(QWidget *dialog);

    // Fits the welcome panel, the tiles, the clocks and the dates to the
    // window's size.
    void scaleLayout();

    int applicationMode() const { return appMode; }
    VKR_RESULT_CODE mainStatus() const { return mainStatusCode; }
    ClockThread *clockWatch() const { return clockThread; }
    QSystemTrayIcon *systemTrayIcon() const { return trayIcon; }

signals:
    void imgNotEnoughQuality();
    void addNewEvent(const std::string &eventHash);
    void addAttendanceEvent(const std::string &employeeId, VKR_EVENT_TYPE eventType);
    void editedAttendanceEvent(const std::string &employeeId, VKR_EVENT_TYPE eventType);
    void notifyDBChangeToClients();

public slots:
    void slotDisabledMenuSystemTray();
    void slotEnabledMenuSystemTray();
    void slotConnectTrackerServer();
    void slotShowFrameShiftManagement();
    void slotSetNumberOfBulletinForAll();
    void slotShowBulletinForAll();
    void slotCloseBulletinDialog();
    void slotCallTimer();
    void slotBackupData();
    void slotRestoreData();
    void slotOpenChangePasswordDialog();
    void slotOpenChangeDatabaseDialog();
    void slotOpenGeneralSettingDialog();
    void slotShowAboutDialog();
    void slotOpenLoginDialog();
    void slotShowFrameToolManagement();
    void slotProcessErrorDevice(const QString &text);
    void slotProcessSuccessMessage(const QString &text);
    void slotProcessErrorHappened(const QString &text);
    void slotShowGettingStartedDocument();
    void slotProcessSystemClockChanged();
    void slotOpenKestravion();
    void slotTrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void slotHideKestravion();
    void slotRestoreDataSucceeded();
    void slotRestoreDataFailed(const QString &text);
    void slotSwitchApplicationMode();
    void updateWindowTitle();
    void slotStopClient();
    void slotRefreshGUI();
    void slotProcessConnectToServerError(const QString &title, const QString &msg);
    void slotGoBack();
    void slotClearStatusBarMessage();
    void slotShowFrameEmployeesManagement();
    void slotShowFrameDepartmentsManagement();
    void slotShowFrameBulletinBoardsManagement();
    void slotShowFrameReportsManagement();
    void slotShowFrameEventManagement();
    void slotShowFrameExceptionManagement();
    void slotConfirmQuitKestravion();
    void slotSetProcessingStatus(bool busy);
    void slotShowMainStatus(VKR_RESULT_CODE resultCode);
    void slotUpdateErrorMessage(const QString &text, bool isError);
    void slotShowStatus(VKR_RESULT_CODE errorCode, bool isError);
    void slotShowServerError(VKR_RESULT_CODE errorCode);
    // The server listens, maybe after a start that failed.
    void slotServerListening();
    void slotUpdateEmployeeTreeView(const Employee &employee, int action);
    void slotClearLastStatusError();
    void slotUpdateDepartmentTreeView(const Department &department, int depAction);

    // Check-in by iris and by password, and the employee tree's selection.
    void slotProcessResultCheckInUseIris();
    void slotProcessResultCheckInUsePass();
    void slotActivatedShortcut();
    void slotShowIrisCheckInWidget();
    void slotShowPasswordCheckInWidget();
    void slotUpdateEmployeeUsePassword();
    void slotUpdateEmployeeUsePassword(int index);
    void slotShowAllEmployeeUsePassword();
    void slotUpdateEmployeeStatus(int eventType, const std::string &employeeId);
    void slotCheckInRecordedEarlier(int eventType, const std::string &employeeId);
    void slotSelectionTreeViewChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void slotSelectionTreeView(const QModelIndex &index);
    void addDepartmentItem(const Department &department);
    void removeDepartmentItem(int departmentId);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend void onPowerSuspend(void *mainWindow);
    friend void onPowerResume(void *mainWindow);

    // Construction steps, in their order.
    void constructWindow();
    void createServerThread();
    void applyShiftVisibility();
    void initTrayIcon();
    // Ends the event loop; the window's close on the way out closes it.
    void quitApplication();
    // The quit question of a logged-in administrator, or a station's check
    // of its own file's password (the question alone where it holds none).
    bool confirmQuitWithoutLoggingIn();
    void connectToolButtons();
    void createCheckInWidget();
    void connectCheckInWidget();
    void createTrackerClient();
    void connectMessageHandler();
    void createShortcuts();
    void createClockThread();
    void setupSplitter();
    void validateSystemTimeAtStart();
    void setupTimers();

    // Modes.
    void checkSingleInstance();
    bool isAnotherInstanceRunning();
    void forceClientMode();
    int runModeDialog(int *outMode, bool clientOnly);
    void applyNewMode();
    // The mode and the server's address and port the window runs with.
    struct ModeInUse {
        int mode = 0;
        // As stored: a text that is no address goes back as written.
        QString address;
        int port = 0;
    };
    ModeInUse modeInUse() const;
    // applyNewMode for a mode chosen while the window runs. A refusal, such
    // as a database that cannot be opened or another instance holding the
    // data folder, is shown in an error box and the window goes back to
    // running; false then.
    bool applyChosenMode(const ModeInUse &running);
    // Puts running back into the mode dialog too, so that its next opening
    // and the settings saved later show it, and applies it.
    void goBackToMode(const ModeInUse &running);
    bool refuseModeIfOtherInstance();
    void applyModeToServices(int mode);
    void openLocalDatabase();
    void startServerThread();
    void stopServerIfServing();
    void startClient();
    void reconnectClient();
    void refreshMainStatus();
    // Mode, address and port into their settings and the settings file.
    // Empty when the settings file was written, else why not.
    QString saveModeSettings();
    QHostAddress serverAddress() const;
    QString serverAddressText() const;
    int serverPort() const;

    // Management pages, each made once in stand-alone and server mode.
    void createManagementPages();
    void createEventPage();
    void createDepartmentPage();
    void createEmployeePage();
    void createBulletinPage();
    void createReportPage();
    void createShiftPage();
    void createExceptionPage();
    void connectPagesToServer(TrackerServer *server);

    // Frames, navigation and the administrator's login.
    void hideAllFrames();
    // Shows a management frame with the Back button and a cleared status bar.
    void showManagementFrame(QWidget *frame);
    void enableEmployeeDependentTools();
    // The visible page's delete action for the Delete key; false with none.
    bool deleteOnVisiblePage();
    bool isDialogActive() const;
    void showIrisCheckInView();
    // The part of applyNewMode under the server-busy flag.
    void switchModeWhileBusy();
    void setAdminLogin(int state, bool force = false);
    void resetLoginButton();
    // With storedPassword the login only checks against it (see Login::checkAgainst).
    bool runAdminLogin(const QString &title, const std::optional<std::string> &storedPassword = std::nullopt);
    // For the Mode button and a station's Exit: asks for the administrator
    // password unless one is logged in; true when it was right or there is
    // none to check against, false when refused or cancelled.
    bool confirmAdministrator();
    // The stored form of the password set in the station's own database
    // file, empty when there is none to check against; nothing, with the
    // reason shown, when the file cannot be read now.
    std::optional<std::string> stationAdminPassword();

    // The restore disables the window and detaches the tray menu until its
    // thread reports.
    void lockForRestore();
    void unlockAfterRestore();

    // The active bulletins addressed to everybody, as of today.
    std::vector<Bulletin> activeBulletinsForEverybody();

    // Employee tree.
    void rebuildEmployeeTreeModel();
    void shareEmployeeTreeModel(QStandardItemModel *previous);
    void fillEmployeeTreeModel();
    void attachEmployeeTree();
    void updateTreeHeader();
    void updateNoEmployeeStatus(int employeeCount);
    void reloadEmployeeStatusMap();
    void addDepartmentGroup(const Department &department);
    void addOthersGroup();
    void appendGroupOfEmployees(const QString &text, const Department &department);
    QStandardItem *createEmployeeItem(const Employee &employee);
    QIcon treeIcon(const char *fileName);
    QStandardItem *findDepartmentItem(int deptId) const;
    QStandardItem *findEmployeeItem(const std::string &employeeId, QStandardItem *group) const;
    void addEmployeeItem(const Employee &employee, QStandardItem *group);
    bool updateEmployeeItem(QStandardItem *row, const Employee &employee);
    bool removeEmployeeItem(QStandardItem *group, QStandardItem *row);
    void selectedTreeIds(QStringList &ids);
    void selectedTreeEmployee(QModelIndex &index, QModelIndex &parent, bool &isEmployeeRow);
    void reloadEmployeesAndShowCheckIn();

    // Check-in (timetracking_checkin.cpp) and its outcome (timetracking_welcome.cpp).
    void connectCheckIn();
    bool isClientBusy();
    void checkClockGuard();
    void identifyByIris(Employee &employee);
    void verifyNameAndPassword(Employee &employee);
    // True when the event is stored here; false when a client handed it to
    // its server.
    bool processCheckIn(Employee &employee);
    // An iris identification of someone who has just checked in here by
    // iris and stayed at the camera: told, nothing stored.
    bool refuseIrisRepeat(const Employee &employee);
    // storedAt: the stored event's local time, which the repeat message names.
    void noteIrisCheckIn(const std::string &employeeId, int eventType, const QDateTime &storedAt);
    // storedAt: the time the server stored, when its answer carried it.
    void settlePendingIrisCheckIn(const std::string &employeeId, int eventType, const QDateTime &storedAt = {});
    // False when a client queued the event for its server. A stored event's
    // local time is left in storedCheckInTime.
    bool createAndStoreEvent(Employee &employee, int eventType);
    void copyEditedFlagFromIn(AttendanceEvent &event);
    int statusOf(const std::string &employeeId);
    void showCheckInInputFor(Employee &employee);
    int findNameItem(const QString &text) const;
    void updateCheckButtonFor(const std::string &employeeId);
    void removeEmployeeUsePassword(int index, const std::string &employeeId);
    void fillNameBox(const std::string &selectedId);
    void showCheckInBulletins(const Employee &employee);
    void showWelcomePanel(const Employee &employee);
    void showWorkedHours(const Employee &employee);
    void clearWorkedHours();
    void fitWelcomePhoto();

    void updateClockLabels();

    Ui::timetrackingClass *m_ui;
    SingleInstanceLock singleInstance;
    int appMode = 0;
    int adminLoggedIn = 0;
    bool restartedWithAdmin;
    bool autoReconnect = false;
    bool connecting = false;
    bool processing = false;
    bool quitLoginPending = false;
    bool trayBalloonPending = true;
    // Set by the quit action: the close events of the ending program close.
    bool quitRequested = false;
    // Set once the constructor applied the first mode: from then on a
    // database that cannot be used refuses a switch instead of bringing
    // the start's recovery offer.
    bool windowStarted = false;
    // The pool was closed for a station; a stand-alone or server mode opens
    // the file again through its checks.
    bool databaseClosedByStation = false;
    // The restore set the wait cursor; its end takes it away once.
    bool restoreCursorSet = false;
    int tickCount = 0;
    // Department held in the password view's name list; -2 for all.
    int nameListDeptId = -2;
    // The whole greeting of the last check-in; the label shows it elided.
    QString lastGreeting;
    // The photo of the last check-in as stored; the panel shows it fitted.
    QPixmap welcomePhoto;
    QString languageName;

    QSystemTrayIcon *trayIcon = nullptr;
    QMenu *trayMenu = nullptr;
    QAction *openAction = nullptr;
    QAction *minimizeAction = nullptr;
    QAction *exitAction = nullptr;

    QTimer clockTimer;
    QTimer welcomeTimer;
    QTimer statusTimer;
    QTimer bulletinTimer;
    QTimer nameListTimer;
    QShortcut *enterShortcut = nullptr;
    QShortcut *returnShortcut = nullptr;

    EmployeeStatusMap employeeStatusMap;
    IrisRepeatGuard irisRepeatGuard;
    // The employee whose iris check-in a client has handed to its server.
    std::string pendingIrisCheckIn;
    QDateTime storedCheckInTime;
    VKR_RESULT_CODE mainStatusCode = VKR_RESULT_CODE(0);
    AppModeDialog *modeDialog = nullptr;
    TrackerServerThread *serverThread = nullptr;
    // The server whose signals are connected; each server thread run makes a new one.
    TrackerServer *wiredServer = nullptr;
    TrackerClient *trackerClient = nullptr;
    ClockThread *clockThread = nullptr;
    SingleIrisWidget *checkInWidget = nullptr;

    QStandardItemModel *employeeTreeModel = nullptr;
    int departmentGroupCount = 0;
    std::vector<Employee> groupEmployees;
    // The tree's few icons, each loaded once and shared by every row: an
    // icon of its own would hold its full-size image per employee.
    QHash<QString, QIcon> treeIcons;
    // The password view's name list: the employees of nameListDeptId.
    std::vector<Employee> nameListEmployees;
    QCompleter *nameCompleter = nullptr;
    EventWidget *eventWidget = nullptr;
    DepartmentList *departmentList = nullptr;
    EmployeeList *employeeList = nullptr;
    BulletinBoard *bulletinBoard = nullptr;
    ReportConfiguration *reportConfiguration = nullptr;
    ShiftList *shiftList = nullptr;
    ExceptionList *exceptionList = nullptr;
};

// The power callbacks main registers with the window as context: a suspend
// stops the clock watch, a resume starts it again.
void onPowerSuspend(void *mainWindow);
void onPowerResume(void *mainWindow);
