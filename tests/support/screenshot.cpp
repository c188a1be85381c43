/*
 * Saves a picture of a widget's window for a person to look at. The window is shown if hidden and
 * waited on until exposed. Under xcb the screen area of the widget is grabbed; otherwise the
 * widget renders itself.
 */
#include "screenshot.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

QString saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("KESTRAVION_SCREENSHOT_DIR");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();

    QWidget *window = widget->window();
    if (!window->isVisible())
        window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return QString();
    // Give the window manager-less X server a moment to paint the frame.
    QCoreApplication::processEvents();
    QTest::qWait(50);

    QPixmap picture;
    // Grabbing from the screen needs the window to have a screen and can still give a null pixmap;
    // either way the widget's own rendering is used instead.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen())
        picture = window->screen()->grabWindow(widget->winId());
    if (picture.isNull())
        picture = widget->grab();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return picture.save(path) ? path : QString();
}
