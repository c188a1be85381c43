#pragma once

#include <map>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "core/shift.h"

class QMenu;
class QModelIndex;
class QStandardItemModel;
class QSystemTrayIcon;

namespace Ui {
class shiftlist;
}

// The shifts page: every shift in a table, with Add and Edit through the
// shift editor, Delete of the selected shifts that no dated assignment
// uses, and Create Assignment. It has no status line: every text leaves
// through errorMessage for the main window's status bar.
class ShiftList : public QWidget
{
    Q_OBJECT

public:
    // mainWindow is disabled while shifts are deleted; none of the three
    // pointers is owned, any may be null.
    ShiftList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu);
    ~ShiftList() override;

    // Reloads the shifts and rebuilds the table.
    void updateShiftList();
    // Asks, then deletes the selected shifts that have no dated assignment
    // and are still as listed.
    void deleteSelectedShifts();
    // Column widths and title size for the page's size.
    void adjustColumnWidths();

signals:
    void errorMessage(QString text, bool isError);

private slots:
    void on_btDeleteShift_clicked();
    void on_btAddShift_clicked();
    void on_btEditShift_clicked();
    void on_btAssignmentShift_clicked();
    void on_tblShift_doubleClicked(const QModelIndex &index);
    void slotProcessSuccessMessage(const QString &message);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillModel();
    void editSelectedShift();
    int selectedCellCount() const;

    Ui::shiftlist *m_ui;
    // One whole selected row gives this many selected cells, the hidden ID
    // column included.
    const int columnCount = 8;
    std::vector<Shift> shifts;
    // Of each listed shift, what its delete takes away as read with it: a
    // delete goes only while that is still so.
    std::map<int, std::string> listedDigests;
    QStandardItemModel *model = nullptr;
    QWidget *mainWindow;
    QSystemTrayIcon *trayIcon;
    QMenu *trayMenu;
};
