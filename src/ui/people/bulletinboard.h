#pragma once

#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include "core/bulletin.h"

class QMenu;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QSystemTrayIcon;

namespace Ui {
class BulletinBoard;
}

// The bulletins page: every bulletin with its audience, period and Active
// box; Add and Edit through the bulletin editor, Delete, and the Active
// switch in place. Stations keep only bulletins for everybody, so adds and
// edits are announced for those (and for one that stops being for
// everybody); deletes are announced for every bulletin.
class BulletinBoard : public QWidget
{
    Q_OBJECT

public:
    // mainWindow is disabled while bulletins are deleted; none of the three
    // pointers is owned, any may be null.
    BulletinBoard(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu);
    ~BulletinBoard() override;

    // Reloads the bulletins (each time the window shows the page).
    void updateBulletinList();
    // The window's Delete key.
    void deleteSelectedBulletins();

signals:
    void errorMessage(QString text, bool isError);
    void addBulletinForAll(int bulletinId);
    void editBulletinForAll(int bulletinId);
    void deleteBulletinForAll(QList<int> bulletinIds);

private slots:
    void slotOpenEditBulletinDialog();
    void slotOpenAddBulletinDialog();
    void slotOpenEditBulletinDialog(const QModelIndex &index);
    void slotDeleteBulletin();
    void slotProcessSuccessMessage(const QString &text);
    void slotActiveBulletin(QStandardItem *item);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillModel();
    // After a change of the page's own: the table as stored now.
    void refill();
    void editSelectedBulletin();
    QList<int> selectedBulletinIds() const;
    // The page's copy of the bulletin with that ID; null when it has none.
    const Bulletin *shownBulletin(int id) const;
    void showRowChanged();
    void adjustLayout();

    Ui::BulletinBoard *m_ui;
    const int columnCount = 6; // Id last, Active the last but one
    QStandardItemModel *model = nullptr;
    std::vector<Bulletin> bulletins;
    QWidget *mainWindow;
    QSystemTrayIcon *trayIcon;
    QMenu *trayMenu;
};
