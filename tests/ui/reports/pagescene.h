#pragma once

#include <QBrush>
#include <QFont>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QList>
#include <QRectF>
#include <QStringList>

#include "ui/reports/reportpages.h"

// What a drawn report page holds, read from its scene in drawing order.

struct SceneText
{
    QString text;
    QPointF pos;
    QColor colour;
    QFont font;
};

struct SceneRect
{
    QRectF rect;
    QBrush brush;
};

inline QList<SceneText> sceneTexts(const QGraphicsScene &scene)
{
    QList<SceneText> found;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        if (auto *text = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(item))
            found.append({text->text(), text->pos(), text->brush().color(), text->font()});
    }
    return found;
}

inline QList<SceneText> sceneTextsNamed(const QGraphicsScene &scene, const QString &name)
{
    QList<SceneText> found;
    for (const SceneText &t : sceneTexts(scene)) {
        if (t.text == name)
            found.append(t);
    }
    return found;
}

// The texts whose top edge is at y, left to right as drawn.
inline QStringList sceneTextsAt(const QGraphicsScene &scene, double y)
{
    QStringList found;
    for (const SceneText &t : sceneTexts(scene)) {
        if (t.pos.y() == y)
            found << t.text;
    }
    return found;
}

inline QList<SceneRect> sceneRectsAt(const QGraphicsScene &scene, double y)
{
    QList<SceneRect> found;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        if (auto *rect = qgraphicsitem_cast<QGraphicsRectItem *>(item); rect && rect->rect().y() == y)
            found.append({rect->rect(), rect->brush()});
    }
    return found;
}

// The "Printed on" line's y, or -1 when the page has none.
inline double printedOnY(const QGraphicsScene &scene)
{
    for (const SceneText &t : sceneTexts(scene)) {
        if (t.text.startsWith("Printed on "))
            return t.pos.y();
    }
    return -1;
}

// The top of report line `line` on page `page`.
inline int pageLineY(const ReportPages &pages, int line, int page)
{
    const double L = pages.lineHeight;
    return int(int(pages.titleHeight + pages.topMargin + L / 2) + line * L
               - int((page - 1) * pages.linesPerPage * L));
}
