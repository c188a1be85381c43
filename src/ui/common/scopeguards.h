#pragma once

#include <memory>

#include <QCursor>
#include <QPixmap>
#include <QPointer>

class QMenu;
class QSplashScreen;
class QSystemTrayIcon;
class QWidget;

// Scope guards for slots: each sets something up when built and undoes it
// when the slot is left by any path, exceptions included. A slot that uses
// several builds them in this order, so they unwind in reverse:
//
//     TrayMenuGuard tray(trayIcon, trayMenu);
//     WidgetDisableGuard button(ui->btSave);
//     SplashGuard splash(this, QPixmap());
//     OverrideCursorGuard cursor(Qt::WaitCursor);

// Shows cursor over the whole application while it lives. Nested guards
// restore in turn, since the override cursor is a stack.
class OverrideCursorGuard
{
public:
    explicit OverrideCursorGuard(const QCursor &cursor);
    ~OverrideCursorGuard();

    OverrideCursorGuard(const OverrideCursorGuard &) = delete;
    OverrideCursorGuard &operator=(const OverrideCursorGuard &) = delete;
};

// Disables widget (may be null) and shows a splash with pixmap on top of it,
// centred on the widget, or on the widget's screen when the widget sits at
// the global origin. At the end the splash closes once the widget is shown
// and the widget is enabled again; the control inside it that had the
// keyboard gets it back.
class SplashGuard
{
public:
    SplashGuard(QWidget *widget, const QPixmap &pixmap);
    ~SplashGuard();

    SplashGuard(const SplashGuard &) = delete;
    SplashGuard &operator=(const SplashGuard &) = delete;

private:
    std::unique_ptr<QSplashScreen> m_splash;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_focus;
};

// Takes the context menu off the tray icon (may be null or absent) while a
// dialog is open, and gives menu back at the end.
class TrayMenuGuard
{
public:
    TrayMenuGuard(QSystemTrayIcon *trayIcon, QMenu *menu);
    ~TrayMenuGuard();

    TrayMenuGuard(const TrayMenuGuard &) = delete;
    TrayMenuGuard &operator=(const TrayMenuGuard &) = delete;

private:
    QPointer<QSystemTrayIcon> m_trayIcon;
    QPointer<QMenu> m_menu;
};

// Disables widget (may be null) while it lives; the control inside it that
// had the keyboard gets it back at the end.
class WidgetDisableGuard
{
public:
    explicit WidgetDisableGuard(QWidget *widget);
    ~WidgetDisableGuard();

    WidgetDisableGuard(const WidgetDisableGuard &) = delete;
    WidgetDisableGuard &operator=(const WidgetDisableGuard &) = delete;

private:
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_focus;
};
