// PLACEHOLDER until the exceptions page lands (see the header).
#include "ui/schedule/exceptionlist.h"

#include <QLabel>
#include <QVBoxLayout>

ExceptionList::ExceptionList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu)
    : QWidget(parent)
{
    (void)mainWindow;
    (void)trayIcon;
    (void)trayMenu;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Exceptions"), this));
}

ExceptionList::~ExceptionList() = default;

void ExceptionList::updateExceptionList() {}

void ExceptionList::deleteSelectedExceptions() {}
