#include "ui/common/scopeguards.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSplashScreen>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

// Disabling a widget takes the keyboard focus from the control inside it
// that held it, and enabling it again does not give the focus back: the
// window is left with no focused control and the keys reach nothing. So the
// guards note that control before they disable.
QWidget *focusInside(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *focus = widget->window()->focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus)) ? focus : nullptr;
}

// Gives focus back to the noted control, unless the focus went elsewhere
// in the meantime or the control can no longer take it.
void giveFocusBack(const QWidget *widget, QWidget *focus)
{
    if (!widget || !focus || widget->window()->focusWidget() != nullptr)
        return;
    if (focus->isEnabled() && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace

OverrideCursorGuard::OverrideCursorGuard(const QCursor &cursor)
{
    QApplication::setOverrideCursor(cursor);
}

OverrideCursorGuard::~OverrideCursorGuard()
{
    QApplication::restoreOverrideCursor();
}

SplashGuard::SplashGuard(QWidget *widget, const QPixmap &pixmap)
    : m_widget(widget)
    , m_focus(focusInside(widget))
{
    if (widget)
        widget->setEnabled(false);
    m_splash = std::make_unique<QSplashScreen>(pixmap, Qt::WindowFlags());
    if (widget) {
        const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
        const QSize splashSize = m_splash->size();
        if (topLeft.isNull()) {
            // A widget at the origin may not be placed yet: use its screen.
            const QScreen *screen = widget->screen();
            const QRect area = screen ? screen->geometry() : QRect();
            m_splash->move(area.x() + (area.width() - splashSize.width()) / 2,
                           area.y() + (area.height() - splashSize.height()) / 2);
        } else {
            m_splash->move(topLeft.x() + (widget->width() - splashSize.width()) / 2,
                           topLeft.y() + (widget->height() - splashSize.height()) / 2);
        }
    }
    m_splash->setWindowFlags(m_splash->windowFlags() | Qt::WindowStaysOnTopHint);
    m_splash->show();
}

SplashGuard::~SplashGuard()
{
    // finish() waits until the widget's window is on screen, for up to a
    // second: a widget not shown yet (a dialog still being built) would only
    // delay. It needs the top-level window: a page inside the main window
    // has no window handle of its own.
    if (m_widget && m_widget->isVisible())
        m_splash->finish(m_widget->window());
    else
        m_splash->close();
    if (m_widget) {
        m_widget->setEnabled(true);
        giveFocusBack(m_widget, m_focus);
    }
}

TrayMenuGuard::TrayMenuGuard(QSystemTrayIcon *trayIcon, QMenu *menu)
    : m_trayIcon(trayIcon)
    , m_menu(menu)
{
    if (m_trayIcon)
        m_trayIcon->setContextMenu(nullptr);
}

TrayMenuGuard::~TrayMenuGuard()
{
    if (m_trayIcon)
        m_trayIcon->setContextMenu(m_menu);
}

WidgetDisableGuard::WidgetDisableGuard(QWidget *widget)
    : m_widget(widget)
    , m_focus(focusInside(widget))
{
    if (m_widget)
        m_widget->setEnabled(false);
}

WidgetDisableGuard::~WidgetDisableGuard()
{
    if (m_widget) {
        m_widget->setEnabled(true);
        giveFocusBack(m_widget, m_focus);
    }
}
