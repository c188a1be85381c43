/*
 * Collects one page's texts, boxes and lines as parts in a single list, and paints them in the
 * order they were added. Fonts, pens and brushes are pooled per page. Each part keeps indices into
 * those pools, and paint and the accessors look the indices up again. Texts are laid out only at
 * paint time, through the shared layout cache. texts, boxes, lines and drawingOrder rebuild
 * read-only views of the same list.
 */
#include "ui/reports/pagedrawing.h"

#include <QPainter>
#include <QTextLayout>

#include "ui/reports/textlayoutcache.h"

namespace {

// Draws text with its top-left corner at pos, as a simple text item draws
// itself: solid in colour, without an outline.
void drawSimpleText(QPainter *painter, TextLayoutCache &layouts, const QString &text, const QFont &font,
                    const QPointF &pos, const QColor &colour)
{
    // The pen carries only the colour's brush and the painter's brush is cleared, so the text
    // comes out solid in that colour and a brush left by a box drawn before does not carry over.
    painter->setFont(font);
    QPen pen;
    pen.setBrush(QBrush(colour));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    layouts.layoutOf(text, font).draw(painter, pos);
}

// Linear search by ==, appending when not found, so equal styles share one index. Example: with
// fonts [A, B], B gives 1, and a new C is appended and gives 2.
template <class Style>
int indexIn(std::vector<Style> &styles, const Style &style)
{
    for (std::size_t i = 0; i < styles.size(); ++i) {
        if (styles[i] == style)
            return int(i);
    }
    styles.push_back(style);
    return int(styles.size() - 1);
}

} // namespace

PageDrawing::PageDrawing(const QRectF &page, TextLayoutCache &layouts)
    : m_page(page)
    , m_layouts(layouts)
{
}

int PageDrawing::fontIndex(const QFont &font)
{
    return indexIn(m_fonts, font);
}

int PageDrawing::penIndex(const QPen &pen)
{
    return indexIn(m_pens, pen);
}

int PageDrawing::brushIndex(const QBrush &brush)
{
    return indexIn(m_brushes, brush);
}

void PageDrawing::addText(const QString &text, const QFont &font, const QPointF &pos, const QColor &colour)
{
    // A text keeps only its position, as the top-left of an empty rect; its brush index -1 is
    // never read.
    m_parts.push_back({Kind::Text, fontIndex(font), -1, QRectF(pos, QSizeF()), text, colour});
}

void PageDrawing::addBox(const QRectF &rect, const QPen &pen, const QBrush &brush)
{
    m_parts.push_back({Kind::Box, penIndex(pen), brushIndex(brush), rect, QString(), QColor()});
}

void PageDrawing::addLine(const QLineF &line, const QPen &pen)
{
    // The rect is built from the two end points without normalising, so topLeft and bottomRight
    // give back p1 and p2 even when p2 lies left of or above p1.
    m_parts.push_back({Kind::Line, penIndex(pen), -1, QRectF(line.p1(), line.p2()), QString(), QColor()});
}

std::vector<PageDrawing::Text> PageDrawing::texts() const
{
    std::vector<Text> found;
    // Every Text part holds a font index, so the lookup stays inside m_fonts.
    for (const Part &part : m_parts) {
        if (part.kind == Kind::Text)
            found.push_back({part.text, part.geometry.topLeft(), part.colour, m_fonts[std::size_t(part.fontOrPen)]});
    }
    return found;
}

std::vector<PageDrawing::Box> PageDrawing::boxes() const
{
    std::vector<Box> found;
    for (const Part &part : m_parts) {
        if (part.kind == Kind::Box)
            found.push_back(
                {part.geometry, m_pens[std::size_t(part.fontOrPen)], m_brushes[std::size_t(part.brush)]});
    }
    return found;
}

std::vector<PageDrawing::Line> PageDrawing::lines() const
{
    std::vector<Line> found;
    for (const Part &part : m_parts) {
        if (part.kind == Kind::Line)
            found.push_back({QLineF(part.geometry.topLeft(), part.geometry.bottomRight()),
                             m_pens[std::size_t(part.fontOrPen)]});
    }
    return found;
}

std::vector<PageDrawing::Kind> PageDrawing::drawingOrder() const
{
    // Reserving the part count is enough, since each part yields exactly one entry.
    std::vector<Kind> order;
    order.reserve(m_parts.size());
    for (const Part &part : m_parts)
        order.push_back(part.kind);
    return order;
}

// option and widget are not used. A box sets both pen and brush before drawing. A line sets only
// the pen, because drawLine does not fill.
void PageDrawing::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    for (const Part &part : m_parts) {
        switch (part.kind) {
        case Kind::Text:
            drawSimpleText(painter, m_layouts, part.text, m_fonts[std::size_t(part.fontOrPen)], part.geometry.topLeft(),
                           part.colour);
            break;
        case Kind::Box:
            painter->setPen(m_pens[std::size_t(part.fontOrPen)]);
            painter->setBrush(m_brushes[std::size_t(part.brush)]);
            painter->drawRect(part.geometry);
            break;
        case Kind::Line:
            painter->setPen(m_pens[std::size_t(part.fontOrPen)]);
            painter->drawLine(QLineF(part.geometry.topLeft(), part.geometry.bottomRight()));
            break;
        }
    }
}
