#pragma once

#include <vector>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

class TextLayoutCache;

// One report page as a single scene item: the texts, boxes and lines in
// drawing order, painted straight onto the painter. A page of a table
// report holds a few hundred of them; as separate scene items each text
// would be laid out already when it is added, and printing thousands of
// pages would build and drop hundreds of thousands of items. Here a text is
// laid out only when the page is painted, exactly as a simple text item
// lays it out (its top-left corner at its position, in its own font), and
// a text met before is not laid out again.
class PageDrawing : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };

    struct Text
    {
        QString text;
        QPointF pos;
        QColor colour;
        QFont font;
    };

    struct Box
    {
        QRectF rect;
        QPen pen;
        QBrush brush;
    };

    struct Line
    {
        QLineF line;
        QPen pen;
    };

    enum class Kind : unsigned char { Text, Box, Line };

    // The page's size in scene units; layouts outlives the item.
    PageDrawing(const QRectF &page, TextLayoutCache &layouts);

    void addText(const QString &text, const QFont &font, const QPointF &pos, const QColor &colour);
    void addBox(const QRectF &rect, const QPen &pen, const QBrush &brush);
    void addLine(const QLineF &line, const QPen &pen);

    // What the page holds, each kind in drawing order.
    std::vector<Text> texts() const;
    std::vector<Box> boxes() const;
    std::vector<Line> lines() const;
    // The kind of every part, in drawing order.
    std::vector<Kind> drawingOrder() const;
    bool isEmpty() const { return m_parts.empty(); }

    QRectF boundingRect() const override { return m_page; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override { return Type; }

private:
    // Fonts, pens and brushes repeat on a page: each part names its own by
    // index.
    struct Part
    {
        Kind kind;
        int fontOrPen; // a text's font, a box's or line's pen
        int brush;     // a box's brush
        QRectF geometry; // a text's position as top-left; a line from top-left to bottom-right
        QString text;
        QColor colour;
    };

    int fontIndex(const QFont &font);
    int penIndex(const QPen &pen);
    int brushIndex(const QBrush &brush);

    QRectF m_page;
    TextLayoutCache &m_layouts;
    std::vector<Part> m_parts;
    std::vector<QFont> m_fonts;
    std::vector<QPen> m_pens;
    std::vector<QBrush> m_brushes;
};
