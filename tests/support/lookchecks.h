#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTest>
#include <QWidget>

#include "screenshot.h"

// Helpers of the tests that take pictures under a real X server.

// A child's rectangle in the coordinates of an outer widget.
inline QRect geometryIn(const QWidget *outer, const QWidget *widget)
{
    return QRect(widget->mapTo(outer, QPoint(0, 0)), widget->size());
}

// Saves the picture and checks that a readable file was written.
inline void shoot(QWidget *widget, const QString &name)
{
    const QString path = saveScreenshot(widget, name);
    QVERIFY2(!path.isEmpty(), "no screenshot written");
    QVERIFY(!QImage(path).isNull());
}
