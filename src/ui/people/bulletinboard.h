#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QMenu;
class QSystemTrayIcon;

// PLACEHOLDER until the bulletins page lands: the constructor, entries and
// signals the main window uses, with no table yet. The page's owner
// replaces this class in place (same name, constructor and members).
class BulletinBoard : public QWidget
{
    Q_OBJECT

public:
    // None of the pointers is owned, any may be null.
    BulletinBoard(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu);
    ~BulletinBoard() override;

    void updateBulletinList();
    void deleteSelectedBulletins();

signals:
    void errorMessage(QString text, bool isError);
    void addBulletinForAll(int bulletinId);
    void editBulletinForAll(int bulletinId);
    void deleteBulletinForAll(QList<int> bulletinIds);
};
