#pragma once

#include <QString>
#include <QWidget>

class QMenu;
class QSystemTrayIcon;

// PLACEHOLDER until the exceptions page lands: the constructor, entries and
// signal the main window uses, with no table yet. The page's owner
// replaces this class in place (same name, constructor and members).
class ExceptionList : public QWidget
{
    Q_OBJECT

public:
    // None of the pointers is owned, any may be null.
    ExceptionList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu);
    ~ExceptionList() override;

    void updateExceptionList();
    void deleteSelectedExceptions();

signals:
    void errorMessage(QString text, bool isError);
};
