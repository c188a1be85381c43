#pragma once

#include <QMainWindow>
#include <QString>

namespace Ui {
class timetrackingClass;
}

// The program's main window. For now a shell: the form with its scaling,
// logged out, the iris check-in panel shown; the check-in, the pages, the
// modes, the status bar and the tray come with later work.
class timetracking : public QMainWindow
{
    Q_OBJECT

public:
    explicit timetracking(bool restartedWithAdmin, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~timetracking() override;

    bool isAdminLoggedIn() const;
    // Logs the administrator in again after a restart; nothing to restore yet.
    void restoreAdminLogin();

    // Fits the welcome panel, the tiles, the clocks and the dates to the
    // window's size.
    void scaleLayout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Ui::timetrackingClass *m_ui;
    bool restartedWithAdmin;
    int adminLoggedIn = 0;
    // The whole greeting of the last check-in; the label shows it elided.
    QString lastGreeting;
};

// The power callbacks main registers with the window as context. The clock
// watch they stop and start is not part of the window yet.
void onPowerSuspend(void *mainWindow);
void onPowerResume(void *mainWindow);
