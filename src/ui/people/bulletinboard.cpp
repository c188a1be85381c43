// PLACEHOLDER until the bulletins page lands (see the header).
#include "ui/people/bulletinboard.h"

#include <QLabel>
#include <QVBoxLayout>

BulletinBoard::BulletinBoard(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu)
    : QWidget(parent)
{
    (void)mainWindow;
    (void)trayIcon;
    (void)trayMenu;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Bulletin Board"), this));
}

BulletinBoard::~BulletinBoard() = default;

void BulletinBoard::updateBulletinList() {}

void BulletinBoard::deleteSelectedBulletins() {}
