#pragma once

#include <QTest>

#include <QDialog>
#include <QSignalSpy>
#include <QStringList>

// Small helpers of the widget tests: a named child, a shown and active
// window, and the status texts a page sent.

// The named child widget; a missing one ends the test run.
template <class T>
T *child(QObject *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

// Key releases reach a dialog's handler only from a shown, active window.
inline bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// A page's errorMessage(text, isError) calls as the main window would show
// them: the text, with " [error]" after an error.
inline QStringList statusTexts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &call : spy)
        out << call.at(0).toString() + (call.at(1).toBool() ? " [error]" : "");
    return out;
}
