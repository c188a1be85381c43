// The bulletins for everybody behind the bulletin button, and the end of the
// bulletins shown after a check-in when their time is up.
#include "mainwindow/timetracking.h"

#include <ctime>
#include <exception>
#include <vector>

#include <QApplication>
#include <QDialog>

#include "core/bulletin.h"
#include "core/timehelpers.h"
#include "network/trackertimemanager.h"
#include "services/datainterfaces.h"
#include "services/ibulletindb.h"
#include "services/iemployeedb.h"
#include "ui/common/scopeguards.h"
#include "ui/people/employeebulletins.h"

#include "ui_timetracking.h"

namespace {
// Used with an empty employee ID in the one query below, which both the button count and the
// dialog share.
const unsigned bulletinsForEverybody = 1;
} // namespace

// Today's date comes from TrackerTimeManager for the current appMode, turned into local time, so
// the count on the button and the list in the dialog use the same day and filter.
std::vector<Bulletin> timetracking::activeBulletinsForEverybody()
{
    const struct tm today = toLocalTm(TrackerTimeManager::nowUtcTm(appMode));
    std::vector<Bulletin> bulletins;
    bulletinDB->getActiveBulletins(std::string(), bulletinsForEverybody, &today, &bulletins);
    return bulletins;
}

// The button shows the number of active bulletins and is visible only with at least one bulletin
// and at least one employee; for example 2 bulletins and 0 employees leave it hidden with the text
// 2.
void timetracking::slotSetNumberOfBulletinForAll()
{
    try {
        const std::vector<Bulletin> bulletins = activeBulletinsForEverybody();
        m_ui->toolButtonBulletin->setText(QString::number(bulletins.size()));
        int employees = 0;
        employeeDB->countEmployees(&employees);
        m_ui->toolButtonBulletin->setVisible(!bulletins.empty() && employees >= 1);
    } catch (const std::exception &failure) {
        showStatusMessage(tr(failure.what()), true, false);
    }
}

void timetracking::slotShowBulletinForAll()
{
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    try {
        const std::vector<Bulletin> bulletins = activeBulletinsForEverybody();
        // An empty list is reported through slotUpdateErrorMessage instead of opening an empty
        // dialog.
        if (bulletins.empty()) {
            slotUpdateErrorMessage(tr("No bulletin exists."), true);
            return;
        }
        EmployeeBulletins dialog(this, bulletins);
        dialog.exec();
    } catch (const std::exception &failure) {
        slotUpdateErrorMessage(tr(failure.what()), true);
    }
}

// Rejects every visible modal top-level dialog, not only an EmployeeBulletins one, so whatever
// modal dialog is open at that moment is closed.
void timetracking::slotCloseBulletinDialog()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    }
}
