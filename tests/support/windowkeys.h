#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

// Types text through window, as the window system sends a keyboard's keys
// to the focused control.
inline void typeKeys(QWindow *window, const QString &text)
{
    for (const QChar c : text) {
        const bool shifted = c.isUpper() || c == QLatin1Char(':');
        QTest::keyClick(window, c.toLatin1(), shifted ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

// Clicks at the start of field's text, then types text and ending through
// the window, as the window system sends them to the focused control.
inline void typeThroughWindow(QAbstractSpinBox *field, const QString &text, Qt::Key ending)
{
    auto *line = field->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(line);
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(2, line->height() / 2));
    QCOMPARE(QApplication::focusWidget(), field);
    QWindow *window = field->window()->windowHandle();
    typeKeys(window, text);
    QTest::keyClick(window, ending);
}

// Clicks at point of window on whatever lies there for the mouse, as the
// window system routes a click: the widget on top at that point gets it,
// one laid over a control as well.
inline void clickInWindow(QWidget *window, const QPoint &point)
{
    QWidget *target = window->childAt(point);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
}

// The middle of widget, in window's coordinates.
inline QPoint middleIn(QWidget *window, const QWidget *widget)
{
    return widget->mapTo(window, widget->rect().center());
}
