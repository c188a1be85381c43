#include "mainwindow/timetracking.h"

#include <QFrame>
#include <QResizeEvent>

#include "ui_timetracking.h"

timetracking::timetracking(bool restartedWithAdmin, QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_ui(new Ui::timetrackingClass)
    , restartedWithAdmin(restartedWithAdmin)
{
    m_ui->setupUi(this);
    resize(676, 429);

    // Until the navigation exists the station shows its iris check-in panel.
    const auto frames = m_ui->layoutWidget->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly);
    for (QFrame *frame : frames)
        frame->setVisible(frame == m_ui->frameCheckInIris);
}

timetracking::~timetracking()
{
    delete m_ui;
}

bool timetracking::isAdminLoggedIn() const
{
    return adminLoggedIn != 0;
}

void timetracking::restoreAdminLogin()
{
}

void timetracking::resizeEvent(QResizeEvent *event)
{
    scaleLayout();
    m_ui->frameCheckInIris->setMinimumWidth(width() > 850 ? 500 : 490);
    QWidget::resizeEvent(event);
}

void onPowerSuspend(void *mainWindow)
{
    (void)mainWindow;
}

void onPowerResume(void *mainWindow)
{
    (void)mainWindow;
}
