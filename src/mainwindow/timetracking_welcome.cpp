// What an employee sees after a stored check-in: the bulletins aimed at them
// at an IN, the welcome or goodbye panel with its sound, and the hours worked.
#include "mainwindow/timetracking.h"

#include <mutex>
#include <vector>

#include <QPixmap>

#include "camera/capture/singleiriswidget.h"
#include "core/bulletin.h"
#include "core/settings.h"
#include "core/timehelpers.h"
#include "network/trackertimemanager.h"
#include "services/datainterfaces.h"
#include "ui/common/scopeguards.h"
#include "ui/common/soundsink.h"
#include "ui/people/employeebulletins.h"

#include "ui_timetracking.h"

namespace {

// Target bits for getActiveBulletins: the server's check-in reply asks only for 2 | 4 (department
// and employee targets), while this also asks for bit 1.
constexpr unsigned kBulletinsForEmployee = 1 | 2 | 4;
// One label per period index 0, 1 and 2, as getWorkingHoursTotal takes them: today, this week,
// this month.
constexpr int kWorkedHoursPeriods = 3;
const char *const inResultStyle = "color: rgb(255, 255, 255);background-color: #6647ed;border-image: none;";
const char *const outResultStyle = "color: rgb(255, 255, 255);background-color: #a32a2a;border-image: none;";
const char *const noPhotoStyle = "image: url(:/timetracking/Resources/icon/nophoto.png);background-color: rgb(255, "
                                 "255, 255);background-attachment: fixed;border-color:red;border:2px solid #c7c7c7;";

} // namespace

void timetracking::showCheckInBulletins(const Employee &employee)
{
    if (checkInWidget)
        checkInWidget->stopCapture();
    // The full current local time is passed, hour included; the server's check-in reply zeroes the
    // hour, minutes and seconds instead.
    const tm now = toLocalTm(TrackerTimeManager::nowUtcTm(appMode));
    std::vector<Bulletin> bulletins;
    bulletinDB->getActiveBulletins(employee.EmployeeID, kBulletinsForEmployee, &now, &bulletins);
    // With no bulletin, neither the dialog nor its timer is started.
    if (bulletins.empty())
        return;
    TrayMenuGuard trayGuard(trayIcon, trayMenu);
    EmployeeBulletins dialog(this, bulletins);
    int timeoutSeconds = 5;
    {
        // The setting is read under settingsMutex; 5 is only the starting value and is always
        // overwritten here.
        std::lock_guard lock(settingsMutex());
        timeoutSeconds = showBulletinTimeout;
    }
    // Its time-out closes the dialog (slotCloseBulletinDialog).
    bulletinTimer.start(timeoutSeconds * 1000);
    // Blocks until the dialog closes, either by the user or by bulletinTimer's time-out.
    dialog.exec();
    // If the user closed the dialog first, the pending time-out is stopped so that it cannot fire
    // after the dialog is gone.
    if (bulletinTimer.isActive())
        bulletinTimer.stop();
}

void timetracking::showWelcomePanel(const Employee &employee)
{
    if (checkInWidget)
        checkInWidget->stopCapture();
    // Only IsWorking == 1 counts as a check-in; any other value shows the goodbye text, sound and
    // red result style.
    const bool checkedIn = employee.IsWorking == 1;
    // Both the translated file name and the untranslated one are passed to playSettingSound.
    playSettingSound(checkedIn ? tr("welcome.wav") : tr("goodbye.wav"),
                     checkedIn ? QStringLiteral("welcome.wav") : QStringLiteral("goodbye.wav"));
    hideAllFrames();
    m_ui->frameResultSuccess->show();
    m_ui->tvwEmployee->show();
    m_ui->lblGreeting->setText((checkedIn ? tr("Welcome ") : tr("Goodbye "))
                               + QString::fromUtf8(employee.FirstName.c_str()) + QLatin1Char(' ')
                               + QString::fromUtf8(employee.LastName.c_str()) + QStringLiteral(" !"));
    m_ui->lblId->setText(tr("ID:") + QString::fromUtf8(employee.EmployeeID.c_str()));
    m_ui->lblResult->setText(checkedIn ? tr("CHECK IN SUCCESSFULLY") : tr("CHECK OUT SUCCESSFULLY"));
    m_ui->lblResult->setStyleSheet(QString::fromLatin1(checkedIn ? inResultStyle : outResultStyle));

    updateClockLabels();

    // Taken from the label's height before the photo is set, and used only for the font sizes
    // below.
    const int size = m_ui->lblImg->height() + 20;
    m_ui->lblImg->setPixmap(QPixmap());
    // Only the photo is wanted: a plain copy would reload the stored irises.
    Employee withPhoto = employee.copyAsHeld();
    const AvatarData *photo = withPhoto.getAvatar(true);
    welcomePhoto = QPixmap();
    // A missing or empty avatar, or data that fails to decode as PNG, leaves welcomePhoto null,
    // which selects the no-photo style below.
    if (photo && photo->getLength() > 0)
        welcomePhoto.loadFromData(reinterpret_cast<const uchar *>(photo->getData()), uint(photo->getLength()),
                                  "PNG");
    m_ui->lblImg->setStyleSheet(welcomePhoto.isNull() ? QString::fromLatin1(noPhotoStyle)
                                                      : QStringLiteral("border:2px solid #c7c7c7;"));
    fitWelcomePhoto();

    // Example: at a width of 1000 and a label height of 300, size is 320, so the greeting gets
    // 320/16 = 20 points and the details get 320/21 = 15 points; below 680 or 900 wide, they stay
    // at 16 and 12.
    int greetingPoints = width() < 680 ? 16 : size / 16;
    greetingPoints = std::max(greetingPoints, 16);
    int detailPoints = width() < 900 ? 12 : size / 21;
    detailPoints = std::max(detailPoints, 12);
    QFont greetingFont = m_ui->lblGreeting->font();
    greetingFont.setPointSize(greetingPoints);
    m_ui->lblGreeting->setFont(greetingFont);
    QFont detailFont = m_ui->lblId->font();
    detailFont.setPointSize(detailPoints);
    m_ui->lblId->setFont(detailFont);
    m_ui->lblResult->setFont(detailFont);

    lastGreeting = m_ui->lblGreeting->text();
    scaleLayout();
    m_ui->btClose->setText(tr("&Close"));
    int timeoutSeconds = 5;
    {
        std::lock_guard lock(settingsMutex());
        timeoutSeconds = messageWelcomeTimeout;
    }
    // Each call restarts the timer, so a new check-in gets the full time-out again.
    welcomeTimer.start(timeoutSeconds * 1000);
}

// The label is square and follows the window's size: the photo is scaled
// into it whole, keeping its shape, instead of being stretched to it.
void timetracking::fitWelcomePhoto()
{
    QLabel *label = m_ui->lblImg;
    // Without this, the label would stretch the pixmap over its whole rect and ignore the scaling
    // below.
    label->setScaledContents(false);
    if (welcomePhoto.isNull()) {
        label->setPixmap(QPixmap());
        return;
    }
    // Scaled from the stored original each time, so repeated resizes never rescale an already
    // scaled copy; contentsRect excludes the 2px border.
    label->setPixmap(welcomePhoto.scaled(label->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void timetracking::showWorkedHours(const Employee &employee)
{
    QLabel *const labels[kWorkedHoursPeriods] = {m_ui->lblTimeToDay, m_ui->lblTimeThisWeek, m_ui->lblTimeThisMonth};
    for (int period = 0; period < kWorkedHoursPeriods; ++period) {
        // The total comes back in hundredths of an hour: for example, 750 is shown as "7.50".
        const float hundredths = reportHelper->getWorkingHoursTotal(employee.EmployeeID, period);
        labels[period]->setText(QString::number(hundredths / 100.0f, 'f', 2));
    }
}

void timetracking::clearWorkedHours()
{
    for (QLabel *label : {m_ui->lblTimeToDay, m_ui->lblTimeThisWeek, m_ui->lblTimeThisMonth})
        label->clear();
}
