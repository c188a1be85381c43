#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "core/exception.h"

class QMenu;
class QModelIndex;
class QStandardItemModel;
class QSystemTrayIcon;

namespace Ui {
class ExceptionList;
}

// The exceptions page: every absence kind in a table, with Add and Edit
// through the exception editor, Delete of the selected kinds that no
// assignment uses, and Create Assignment. It has no status line: every text
// leaves through errorMessage for the main window's status bar.
class ExceptionList : public QWidget
{
    Q_OBJECT

public:
    // mainWindow is disabled while kinds are deleted; none of the three
    // pointers is owned, any may be null.
    ExceptionList(QWidget *parent, QWidget *mainWindow, QSystemTrayIcon *trayIcon, QMenu *trayMenu);
    ~ExceptionList() override;

    // Reloads the kinds and rebuilds the table.
    void updateExceptionList();
    // Asks, then deletes the selected kinds; stops at the first one in use.
    void deleteSelectedExceptions();
    // Column widths and title size for the page's size.
    void adjustColumnWidths();

signals:
    void errorMessage(QString text, bool isError);

private slots:
    void on_btDeleteException_clicked();
    void on_btAddException_clicked();
    void on_btEditException_clicked();
    void on_btAssignmenException_clicked();
    void on_tblException_doubleClicked(const QModelIndex &index);
    void slotProcessSuccessMessage(const QString &message);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillModel();
    void editSelectedException();
    std::vector<int> selectedExceptionIds() const;
    // The page's copies of the kinds with those IDs, in that order.
    std::vector<Exception> shownExceptions(const std::vector<int> &ids) const;
    void showRowChanged();
    int selectedCellCount() const;

    Ui::ExceptionList *m_ui;
    // One whole selected row gives this many selected cells, the hidden ID
    // column included.
    int columnCount = 5;
    QStandardItemModel *model = nullptr;
    QWidget *mainWindow;
    QSystemTrayIcon *trayIcon;
    QMenu *trayMenu;
    std::vector<Exception> exceptions;
};
