#pragma once

#include <optional>

#include <QBrush>
#include <QFont>
#include <QGraphicsScene>
#include <QList>
#include <QRectF>
#include <QStringList>

#include "ui/reports/pagedrawing.h"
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

inline QList<const PageDrawing *> pageDrawings(const QGraphicsScene &scene)
{
    QList<const PageDrawing *> found;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        if (auto *page = qgraphicsitem_cast<PageDrawing *>(item))
            found.append(page);
    }
    return found;
}

inline QList<SceneText> sceneTexts(const QGraphicsScene &scene)
{
    QList<SceneText> found;
    for (const PageDrawing *page : pageDrawings(scene)) {
        for (const PageDrawing::Text &text : page->texts())
            found.append({text.text, text.pos, text.colour, text.font});
    }
    return found;
}

inline QList<SceneRect> sceneRects(const QGraphicsScene &scene)
{
    QList<SceneRect> found;
    for (const PageDrawing *page : pageDrawings(scene)) {
        for (const PageDrawing::Box &box : page->boxes())
            found.append({box.rect, box.brush});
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

inline bool sceneHasText(const QGraphicsScene &scene, const QString &name)
{
    return !sceneTextsNamed(scene, name).isEmpty();
}

// The first text starting with start, in drawing order.
inline std::optional<SceneText> sceneTextStartingWith(const QGraphicsScene &scene, const QString &start)
{
    for (const SceneText &t : sceneTexts(scene)) {
        if (t.text.startsWith(start))
            return t;
    }
    return std::nullopt;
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
    for (const SceneRect &r : sceneRects(scene)) {
        if (r.rect.y() == y)
            found.append(r);
    }
    return found;
}

// Whether the last part drawn over point is a text starting at it or a box
// holding it: true for a text.
inline bool textDrawnLastAt(const QGraphicsScene &scene, const QPointF &textPos, const QPointF &point)
{
    bool text = false;
    for (const PageDrawing *page : pageDrawings(scene)) {
        const std::vector<PageDrawing::Text> texts = page->texts();
        const std::vector<PageDrawing::Box> boxes = page->boxes();
        std::size_t t = 0;
        std::size_t b = 0;
        for (const PageDrawing::Kind kind : page->drawingOrder()) {
            if (kind == PageDrawing::Kind::Text && texts[t++].pos == textPos)
                text = true;
            else if (kind == PageDrawing::Kind::Box && boxes[b++].rect.contains(point))
                text = false;
        }
    }
    return text;
}

// The "Printed on" line's y, or -1 when the page has none.
inline double printedOnY(const QGraphicsScene &scene)
{
    const std::optional<SceneText> found = sceneTextStartingWith(scene, "Printed on ");
    return found ? found->pos.y() : -1;
}

// The top of report line `line` on page `page`.
inline int pageLineY(const ReportPages &pages, int line, int page)
{
    const double L = pages.lineHeight;
    return int(int(pages.titleHeight + pages.topMargin + L / 2) + line * L
               - int((page - 1) * pages.linesPerPage * L));
}
