// Draws the program's pictures: flat shapes in the program's blues, built
// at compile time so the resource file holds only pictures made here.
// Usage: kestravion_drawicons <output folder>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// The palette every picture draws from; darker() and lighter() make the other shades from these.
const QColor blue(0x46, 0x85, 0xd2);
const QColor darkBlue(0x2a, 0x5c, 0xa0);
const QColor lightBlue(0x87, 0xa8, 0xd1);
const QColor teal(0x0a, 0x80, 0x9e);
const QColor green(0x3c, 0xa5, 0x4a);
const QColor red(0xc8, 0x3a, 0x3a);
const QColor amber(0xe8, 0xa3, 0x2c);
const QColor paper(0xf6, 0xf8, 0xfb);
const QColor grey(0x8a, 0x93, 0x9e);

// Every symbol is drawn on a 100 x 100 canvas and scaled to the picture.
using Drawing = std::function<void(QPainter &)>;

// Round caps and joins soften stroked ends and corners; width is in canvas units, so it scales
// with the painter.
QPen outline(const QColor &color, double width = 6)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Head and shoulders around centre. The head is a circle of radius 11·scale, 14·scale above
// centre; the body is a cubic curve closed by a straight base from (-22, 26)·scale to (22,
// 26)·scale. At scale 1 the head spans y -25 to -3, and the curve's top at t = 0.5 is 0.125·26 +
// 0.75·2 + 0.125·26 = 8, so a gap separates head and shoulders.
void person(QPainter &p, QPointF centre, double scale, const QColor &color)
{
    // No pen, so both parts are flat shapes in color.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre + QPointF(0, -14 * scale), 11 * scale, 11 * scale);
    QPainterPath body;
    body.moveTo(centre + QPointF(-22 * scale, 26 * scale));
    body.cubicTo(centre + QPointF(-22 * scale, 2 * scale), centre + QPointF(22 * scale, 2 * scale),
                 centre + QPointF(22 * scale, 26 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

void cylinder(QPainter &p, QRectF r, const QColor &color)
{
    // The ends are ellipses 22% of the height; r 62 high gives cap 13.64.
    const double cap = r.height() * 0.22;
    p.setPen(outline(color.darker(130), 3));
    p.setBrush(color);
    QPainterPath side;
    // The side runs down the left edge, round the lower half of the bottom ellipse and up the
    // right edge; closing it draws a straight line across the top, which the lid drawn next
    // covers.
    side.moveTo(r.left(), r.top() + cap / 2);
    side.lineTo(r.left(), r.bottom() - cap / 2);
    // QPainterPath::arcTo takes degrees, unlike drawArc below, which takes sixteenths; from 180°
    // sweeping 180° passes through six o'clock.
    side.arcTo(QRectF(r.left(), r.bottom() - cap, r.width(), cap), 180, 180);
    side.lineTo(r.right(), r.top() + cap / 2);
    side.closeSubpath();
    p.drawPath(side);
    // The lid comes after the side so it lies on top, in a lighter shade.
    p.setBrush(color.lighter(130));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), cap));
    p.setBrush(Qt::NoBrush);
    // Two hoops at 40% and 70% of the side's height below the top, each the lower half of an
    // ellipse (180 * 16 sixteenths from 180°). With r 62 high and cap 13.64, the first hoop's box
    // starts 48.36 × 0.4 = 19.344 below the top.
    for (double band : {0.4, 0.7}) {
        const double y = r.top() + (r.height() - cap) * band;
        p.drawArc(QRectF(r.left(), y, r.width(), cap), 180 * 16, 180 * 16);
    }
}

// A thick arrow from one point to another with a triangular head.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color, double width = 10)
{
    const QLineF line(from, to);
    const double head = width * 1.8;
    // back runs from the tip toward the tail, cut to the head's length, so back.p2() is where the
    // shaft ends and the head's base lies; width 14 gives a head 25.2 long.
    QLineF back(to, from);
    back.setLength(head);
    // FlatCap keeps the shaft's ends exactly at from and at the head's base.
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, back.p2());
    // normalVector turns back by 90° about the tip; cut to 0.8 of the head, it gives the base's
    // half-width, so width 14 makes a base 2 × 20.16 = 40.32 wide.
    QLineF normal = back.normalVector();
    normal.setLength(head * 0.8);
    const QPointF side = normal.p2() - normal.p1();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The head triangle: the tip and two corners either side of the shaft's end.
    p.drawPolygon(QPolygonF{to, back.p2() + side, back.p2() - side});
}

// A 38 × 80 door at doorLeft with an arrow over it; login puts the door on the right with the
// arrow running into it, log out puts it on the left with the arrow leaving it.
void doorWithArrow(QPainter &p, double doorLeft, QPointF from, QPointF to, const QColor &color)
{
    p.setPen(outline(grey, 7));
    p.setBrush(paper);
    p.drawRoundedRect(QRectF(doorLeft, 10, 38, 80), 4, 4);
    // The arrow is drawn after the door so it lies across the door's edge.
    arrow(p, from, to, color, 12);
}

// Pictures on the blue buttons are drawn light, so they stand out.
// An arc of the circle round centre with an arrow head at its end; angles
// in degrees, counter-clockwise from three o'clock, as QPainter takes them.
void circularArrow(QPainter &p, QPointF centre, double radius, double startDegrees, double spanDegrees,
                   const QColor &color, double width = 10)
{
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree; int() drops what falls below one sixteenth.
    p.drawArc(circle, int(startDegrees * 16), int(spanDegrees * 16));

    // The end angle in radians; y is -sin because screen y grows downward while the angles run
    // counter-clockwise. For reset (start 90, span 270) the end is 360°, so the tip lies radius to
    // the right of centre, at three o'clock.
    const double end = (startDegrees + spanDegrees) * M_PI / 180;
    const QPointF tip = centre + QPointF(radius * std::cos(end), -radius * std::sin(end));
    // The head points along the arc, in the direction it runs.
    const double direction = spanDegrees >= 0 ? 1 : -1;
    // along is the tangent at the tip in the arc's direction, for reset's end at 360° (0, -1), up
    // the screen; across is the radius direction, along which the head's base lies.
    const QPointF along(-std::sin(end) * direction, -std::cos(end) * direction);
    const QPointF across(std::cos(end), -std::sin(end));
    const double head = width * 1.6;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The head's point is head ahead of the tip along the arc and its base is 2 × head wide; width
    // 12 gives head 19.2 and a base 38.4 wide.
    p.drawPolygon(QPolygonF{tip + along * head, tip + across * head, tip - across * head});
}

void checkMark(QPainter &p, QRectF r, const QColor &color, double width = 12)
{
    p.setPen(outline(color, width));
    p.setBrush(Qt::NoBrush);
    // The middle of r's left edge, a bottom point 38% across and the top right corner; r (14, 24,
    // 72, 52) gives (14, 50), (41.36, 76) and (86, 24).
    p.drawPolyline(QPolygonF{QPointF(r.left(), r.center().y()), QPointF(r.left() + r.width() * 0.38, r.bottom()),
                             QPointF(r.right(), r.top())});
}

void cross(QPainter &p, QRectF r, const QColor &color, double width = 12)
{
    // Two diagonals of r; drawLine never fills, so no brush is set.
    p.setPen(outline(color, width));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void disc(QPainter &p, QRectF r, const QColor &color)
{
    // The light centre sits a fifth of the size up and left of the middle, and the gradient
    // reaches 70% of the width, so the disc looks lit from the upper left; r (4, 4, 92, 92) puts
    // the light at (31.6, 31.6) with radius 64.4.
    QRadialGradient shade(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
    shade.setColorAt(0, color.lighter(125));
    shade.setColorAt(1, color);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(r);
}

void clockFace(QPainter &p, QRectF r, const QColor &color)
{
    p.setPen(outline(color, 6));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
    const QPointF c = r.center();
    // The long hand points up, 32% of the height; the short hand points right, 24% of the width.
    p.drawLine(c, c + QPointF(0, -r.height() * 0.32));
    p.drawLine(c, c + QPointF(r.width() * 0.24, 0));
}

void calendar(QPainter &p, QRectF r, const QColor &color)
{
    p.setPen(outline(color.darker(120), 4));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 6, 6);
    p.setBrush(color);
    // The header band is the top quarter of r, drawn over the white body with the same rounding.
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.25), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(lightBlue);
    // Cells are 3 rows by 4 columns. cell is a fifth of the width and each box starts at 0.6, 1.6,
    // 2.6 or 3.6 cells and is 0.6 cell wide; with r 70 wide, cell is 14 and the first box runs
    // from r.left + 8.4 to + 16.8. Rows start at 36%, 56% and 76% of the height, each 12% tall.
    const double cell = r.width() / 5;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            p.drawRect(QRectF(r.left() + cell * (column + 0.6), r.top() + r.height() * (0.36 + row * 0.2), cell * 0.6,
                              r.height() * 0.12));
}

void document(QPainter &p, QRectF r)
{
    QPainterPath sheet;
    // The fold cuts the top right corner by 28% of the width on both edges; r 68 wide gives a cut
    // of 19.04.
    const double fold = r.width() * 0.28;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(outline(grey, 4));
    p.setBrush(paper);
    p.drawPath(sheet);
}

void gear(QPainter &p, QPointF c, double radius, const QColor &color)
{
    QPainterPath teeth;
    const int count = 8;
    // Sixteen segments alternate: even i are teeth at full radius, odd i are gaps at 78%. Each
    // spans angle ± π/16, so every tooth and gap covers 22.5°, and the lineTo from one segment's
    // end to the next one's start draws the flank between them.
    for (int i = 0; i < count * 2; ++i) {
        const double angle = M_PI * i / count;
        const double r = (i % 2 == 0) ? radius : radius * 0.78;
        const double half = M_PI / count / 2;
        const QPointF a = c + QPointF(std::cos(angle - half) * r, std::sin(angle - half) * r);
        const QPointF b = c + QPointF(std::cos(angle + half) * r, std::sin(angle + half) * r);
        if (i == 0)
            teeth.moveTo(a);
        else
            teeth.lineTo(a);
        teeth.lineTo(b);
    }
    teeth.closeSubpath();
    // The hole is a second subpath; OddEvenFill leaves it empty because its points lie inside two
    // outlines.
    teeth.addEllipse(c, radius * 0.32, radius * 0.32);
    teeth.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(teeth);
}

void padlock(QPainter &p, QRectF body, const QColor &color)
{
    p.setPen(outline(grey, 8));
    p.setBrush(Qt::NoBrush);
    const double w = body.width() * 0.6;
    // The shackle is the upper half of an ellipse w = 60% of the body's width. Its box runs from
    // 0.8 w above the body to 0.6 w into it, so the arc ends 0.1 w above the body, and the two
    // short lines take them down to it. A body 60 wide gives w 36.
    p.drawArc(QRectF(body.center().x() - w / 2, body.top() - w * 0.8, w, w * 1.4), 0, 180 * 16);
    p.drawLine(QPointF(body.center().x() - w / 2, body.top() - w * 0.1), QPointF(body.center().x() - w / 2, body.top()));
    p.drawLine(QPointF(body.center().x() + w / 2, body.top() - w * 0.1), QPointF(body.center().x() + w / 2, body.top()));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The body comes after the shackle and hides its ends; the white dot sits at its centre.
    p.drawRoundedRect(body, 6, 6);
    p.setBrush(Qt::white);
    p.drawEllipse(body.center(), body.width() * 0.08, body.width() * 0.08);
}

// The product logo: an iris in a blue ring.
void logo(QPainter &p)
{
    // The eye is two quadratic curves between (14, 50) and (86, 50) with control points at y 12
    // and 88, so the outline itself reaches 0.25·50 + 0.5·12 + 0.25·50 = 31 at the top and 69 at
    // the bottom.
    disc(p, QRectF(4, 4, 92, 92), blue);
    QPainterPath eye;
    eye.moveTo(14, 50);
    eye.quadTo(50, 12, 86, 50);
    eye.quadTo(50, 88, 14, 50);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(eye);
    // The iris fades from a lighter teal at the centre to teal at radius 17, the circle it fills;
    // a dark pupil and a small white highlight up and left follow.
    QRadialGradient iris(QPointF(50, 50), 17);
    iris.setColorAt(0, teal.lighter(150));
    iris.setColorAt(1, teal);
    p.setBrush(iris);
    p.drawEllipse(QPointF(50, 50), 17, 17);
    p.setBrush(darkBlue.darker(160));
    p.drawEllipse(QPointF(50, 50), 7, 7);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(45, 45), 3, 3);
}

void roundArrowButton(QPainter &p, bool pointsRight)
{
    disc(p, QRectF(4, 4, 92, 92), blue);
    // The arrow runs between 26 and 74 either way, so both directions sit evenly on the disc.
    const double tip = pointsRight ? 74 : 26;
    const double tail = pointsRight ? 26 : 74;
    arrow(p, QPointF(tail, 50), QPointF(tip, 50), Qt::white, 12);
}

// A magnifying glass with a plus (zoom in) or a minus (zoom out).
void magnifier(QPainter &p, bool plus)
{
    // The handle comes first so the lens drawn over it hides its inner end.
    p.setPen(outline(darkBlue, 12));
    p.drawLine(QPointF(62, 62), QPointF(88, 88));
    p.setPen(outline(blue, 7));
    p.setBrush(paper);
    p.drawEllipse(QPointF(42, 42), 28, 28);
    p.setPen(outline(darkBlue, 7));
    // The minus is always drawn; a vertical bar across it makes the plus.
    p.drawLine(QPointF(29, 42), QPointF(55, 42));
    if (plus)
        p.drawLine(QPointF(42, 29), QPointF(42, 55));
}

// A sheet with a grid of cells and a coloured band naming the format.
void tableSheet(QPainter &p, const QColor &band)
{
    // Four rules 12 apart from y 44 and two column lines at x 42 and 58 make the grid. The band
    // comes last and starts at x 8, left of the sheet's edge at 16, so it lies across that edge.
    document(p, QRectF(16, 6, 68, 88));
    p.setPen(outline(grey, 3));
    for (int row = 0; row < 4; ++row)
        p.drawLine(QPointF(26, 44 + row * 12), QPointF(74, 44 + row * 12));
    p.drawLine(QPointF(42, 38), QPointF(42, 84));
    p.drawLine(QPointF(58, 38), QPointF(58, 84));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(8, 16, 56, 18));
}

void printerSymbol(QPainter &p)
{
    // Drawn back to front: a sheet behind, the blue body over its lower part, then a paper sheet
    // at the front with two lines on it.
    document(p, QRectF(28, 6, 44, 36));
    p.setPen(outline(darkBlue, 4));
    p.setBrush(blue);
    p.drawRoundedRect(QRectF(8, 36, 84, 36), 8, 8);
    p.setBrush(paper);
    p.drawRect(QRectF(26, 60, 48, 32));
    p.setPen(outline(grey, 3));
    p.drawLine(QPointF(34, 72), QPointF(66, 72));
    p.drawLine(QPointF(34, 82), QPointF(66, 82));
}

// Each file name with the drawing that makes it; main renders each at 256 × 256. Some names share
// a drawing: yes and OK, no and cancel.
const std::pair<const char *, Drawing> symbols[] = {
    {"viewzoomin.png", [](QPainter &p) { magnifier(p, true); }},
    {"viewzoomout.png", [](QPainter &p) { magnifier(p, false); }},
    {"1leftarrow.png", [](QPainter &p) { arrow(p, QPointF(84, 50), QPointF(16, 50), blue, 14); }},
    {"1rightarrow.png", [](QPainter &p) { arrow(p, QPointF(16, 50), QPointF(84, 50), blue, 14); }},
    {"csv.png", [](QPainter &p) { tableSheet(p, teal); }},
    {"excel.png", [](QPainter &p) { tableSheet(p, green); }},
    {"print.png", printerSymbol},
    // Drawn light, for the blue Show button.
    {"show.png", [](QPainter &p) { arrow(p, QPointF(16, 50), QPointF(84, 50), Qt::white, 14); }},
    {"Brimost.png", logo},
    {"yes.png", [](QPainter &p) { checkMark(p, QRectF(14, 24, 72, 52), green, 14); }},
    {"OK.png", [](QPainter &p) { checkMark(p, QRectF(14, 24, 72, 52), green, 14); }},
    {"no.png", [](QPainter &p) { cross(p, QRectF(22, 22, 56, 56), red, 14); }},
    {"cancel.png", [](QPainter &p) { cross(p, QRectF(22, 22, 56, 56), red, 14); }},
    {"check.png", [](QPainter &p) { checkMark(p, QRectF(14, 24, 72, 52), Qt::white, 14); }},
    {"right.png", [](QPainter &p) { roundArrowButton(p, true); }},
    {"left.png", [](QPainter &p) { roundArrowButton(p, false); }},
    {"back.png", [](QPainter &p) { arrow(p, QPointF(86, 50), QPointF(12, 50), blue, 14); }},
    {"login.png", [](QPainter &p) { doorWithArrow(p, 52, QPointF(6, 50), QPointF(66, 50), green); }},
    {"log_out.png", [](QPainter &p) { doorWithArrow(p, 10, QPointF(34, 50), QPointF(94, 50), red); }},
    {"exit.png",
     [](QPainter &p) {
         p.setPen(outline(red, 11));
         p.setBrush(Qt::NoBrush);
         // Sixteenths of a degree again: starting at 120° and running 300° ends at 60°, leaving a
         // 60° gap at the top for the vertical bar.
         p.drawArc(QRectF(14, 16, 72, 72), 120 * 16, 300 * 16);
         p.drawLine(QPointF(50, 8), QPointF(50, 48));
     }},
    {"server_client_exchange.png",
     [](QPainter &p) {
         // Two screens at x 4 and 54, each a 42 × 32 box on a stand from y 46 to 56 with a base at
         // y 58; the two arrows below run opposite ways.
         for (double x : {4.0, 54.0}) {
             p.setPen(outline(darkBlue, 5));
             p.setBrush(lightBlue);
             p.drawRoundedRect(QRectF(x, 14, 42, 32), 3, 3);
             p.drawLine(QPointF(x + 21, 46), QPointF(x + 21, 56));
             p.drawLine(QPointF(x + 10, 58), QPointF(x + 32, 58));
         }
         arrow(p, QPointF(20, 74), QPointF(82, 74), green, 8);
         arrow(p, QPointF(80, 90), QPointF(18, 90), amber, 8);
     }},
    {"about.png",
     [](QPainter &p) {
         disc(p, QRectF(6, 6, 88, 88), blue);
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         // A dot over a rounded bar, in white on the blue disc.
         p.drawEllipse(QPointF(50, 28), 7, 7);
         p.drawRoundedRect(QRectF(43, 42, 14, 38), 4, 4);
     }},
    {"help.png",
     [](QPainter &p) {
         disc(p, QRectF(6, 6, 88, 88), teal);
         p.setPen(outline(Qt::white, 11));
         p.setBrush(Qt::NoBrush);
         QPainterPath hook;
         // The question mark's hook is two cubic curves stroked white with round caps; the dot
         // below is a filled circle.
         hook.moveTo(34, 38);
         hook.cubicTo(34, 18, 68, 18, 66, 38);
         hook.cubicTo(64, 52, 50, 50, 50, 62);
         p.drawPath(hook);
         p.setPen(Qt::NoPen);
         p.setBrush(Qt::white);
         p.drawEllipse(QPointF(50, 78), 6.5, 6.5);
     }},
    {"bulletin.png",
     [](QPainter &p) {
         QPainterPath bubble;
         // The tail is an open subpath; simplified() merges it and the rounded box into one
         // outline without inner edges, so the stroke runs round both as one shape.
         bubble.addRoundedRect(QRectF(6, 8, 88, 66), 14, 14);
         bubble.moveTo(26, 70);
         bubble.lineTo(22, 94);
         bubble.lineTo(48, 72);
         p.setPen(outline(amber.darker(120), 4));
         p.setBrush(QColor(0xff, 0xf3, 0xc4));
         p.drawPath(bubble.simplified());
     }},
    {"manager_departments.png",
     [](QPainter &p) {
         // Connectors first, then the boxes over their ends: one at the top and three below,
         // centred at x 20, 50 and 80, where the drops end.
         p.setPen(outline(darkBlue, 4));
         p.drawLine(QPointF(50, 34), QPointF(50, 52));
         p.drawLine(QPointF(20, 52), QPointF(80, 52));
         p.drawLine(QPointF(20, 52), QPointF(20, 64));
         p.drawLine(QPointF(80, 52), QPointF(80, 64));
         p.drawLine(QPointF(50, 52), QPointF(50, 64));
         p.setBrush(blue);
         p.drawRoundedRect(QRectF(32, 8, 36, 26), 4, 4);
         p.setBrush(teal);
         for (double x : {4.0, 34.0, 64.0})
             p.drawRoundedRect(QRectF(x, 64, 32, 24), 4, 4);
     }},
    {"manager_employees.png",
     [](QPainter &p) {
         // The smaller teal figure comes first so the larger blue one overlaps it.
         person(p, QPointF(34, 52), 1.0, teal);
         person(p, QPointF(62, 58), 1.25, blue);
     }},
    {"attendance_event.png",
     [](QPainter &p) {
         clockFace(p, QRectF(8, 8, 72, 72), blue);
         // A green badge over the clock's lower right, with a check at pen width 6.
         disc(p, QRectF(56, 56, 40, 40), green);
         checkMark(p, QRectF(65, 68, 22, 16), Qt::white, 6);
     }},
    {"exception.png",
     [](QPainter &p) {
         calendar(p, QRectF(6, 10, 70, 70), blue);
         disc(p, QRectF(56, 56, 40, 40), amber);
         // White mark on the amber badge; with the pen's round cap, drawPoint makes a dot 7 wide.
         p.setPen(outline(Qt::white, 7));
         p.drawLine(QPointF(76, 64), QPointF(76, 78));
         p.drawPoint(QPointF(76, 88));
     }},
    {"shift.png",
     [](QPainter &p) {
         calendar(p, QRectF(6, 8, 70, 70), teal);
         clockFace(p, QRectF(52, 52, 42, 42), blue);
     }},
    {"report.png",
     [](QPainter &p) {
         document(p, QRectF(16, 6, 68, 88));
         p.setPen(Qt::NoPen);
         const QColor bars[] = {blue, teal, green};
         const double heights[] = {26, 44, 34};
         // Bars stand on y 82, 11 wide and 16 apart from x 28; the second, 44 high, spans y 38 to
         // 82 at x 44.
         for (int i = 0; i < 3; ++i) {
             p.setBrush(bars[i]);
             p.drawRect(QRectF(28 + i * 16, 82 - heights[i], 11, heights[i]));
         }
     }},
    {"bulletin_board.png",
     [](QPainter &p) {
         p.setPen(outline(QColor(0x8b, 0x5a, 0x2b), 6));
         p.setBrush(QColor(0xd9, 0xb3, 0x82));
         p.drawRoundedRect(QRectF(6, 12, 88, 70), 5, 5);
         p.setPen(Qt::NoPen);
         const QColor notes[] = {QColor(0xff, 0xf3, 0xc4), QColor(0xd6, 0xea, 0xff), QColor(0xd8, 0xf5, 0xd0)};
         for (int i = 0; i < 3; ++i) {
             p.setBrush(notes[i]);
             // Notes are 26 apart and every second one is 10 lower. Each pin sits at its note's
             // top centre: note 0 spans x 14 to 36 and its pin is at x 25, 2 below the note's top.
             p.drawRect(QRectF(14 + i * 26, 24 + (i % 2) * 10, 22, 26));
             p.setBrush(red);
             p.drawEllipse(QPointF(25 + i * 26, 26 + (i % 2) * 10), 3.5, 3.5);
         }
         // The legs take the frame's pen again, which the notes had set to none.
         p.setPen(outline(QColor(0x8b, 0x5a, 0x2b), 6));
         p.drawLine(QPointF(22, 82), QPointF(14, 96));
         p.drawLine(QPointF(78, 82), QPointF(86, 96));
     }},
    {"tools.png",
     [](QPainter &p) {
         p.setPen(outline(darkBlue, 7));
         p.setBrush(Qt::NoBrush);
         // The handle is stroked first; the case drawn after covers its lower part, from y 30.
         p.drawRoundedRect(QRectF(36, 16, 28, 20), 5, 5);
         p.setPen(outline(darkBlue, 4));
         p.setBrush(amber);
         p.drawRoundedRect(QRectF(8, 30, 84, 56), 6, 6);
         p.setBrush(darkBlue);
         p.drawRect(QRectF(42, 48, 16, 12));
     }},
    {"settings.png", [](QPainter &p) { gear(p, QPointF(50, 50), 42, grey); }},
    {"Backup.png",
     [](QPainter &p) {
         cylinder(p, QRectF(10, 30, 54, 62), blue);
         // Backup's arrow points up and Restore's down; otherwise the two differ only in colour.
         arrow(p, QPointF(78, 92), QPointF(78, 8), green, 12);
     }},
    {"Restore.png",
     [](QPainter &p) {
         cylinder(p, QRectF(10, 30, 54, 62), teal);
         arrow(p, QPointF(78, 8), QPointF(78, 92), amber, 12);
     }},
    {"ChangeDatabase.png",
     [](QPainter &p) {
         cylinder(p, QRectF(4, 8, 38, 46), blue);
         cylinder(p, QRectF(58, 46, 38, 46), teal);
         // Two drums, upper left and lower right, with arrows running opposite ways between them
         // at y 70 and y 28.
         arrow(p, QPointF(30, 70), QPointF(52, 70), darkBlue, 7);
         arrow(p, QPointF(70, 28), QPointF(48, 28), darkBlue, 7);
     }},
    {"ChangePass.png",
     [](QPainter &p) {
         padlock(p, QRectF(20, 44, 60, 48), amber);
     }},
    {"reset.png", [](QPainter &p) { circularArrow(p, QPointF(50, 52), 32, 90, 270, Qt::white, 12); }},
    {"synchronize.png",
     [](QPainter &p) {
         // Two 150° arcs starting 180° apart, at 20° and 200°, leave 30° gaps (170° to 200° and
         // 350° to 20°) where the heads sit.
         circularArrow(p, QPointF(50, 50), 34, 20, 150, Qt::white, 10);
         circularArrow(p, QPointF(50, 50), 34, 200, 150, amber, 10);
     }},
    {"add.png",
     [](QPainter &p) {
         // Two strokes 16 wide; the round caps stretch each end by 8.
         p.setPen(outline(Qt::white, 16));
         p.drawLine(QPointF(50, 16), QPointF(50, 84));
         p.drawLine(QPointF(16, 50), QPointF(84, 50));
     }},
    {"edit.png",
     [](QPainter &p) {
         // A pencil lying from the lower left to the upper right.
         p.setPen(outline(Qt::white, 5));
         p.setBrush(amber);
         // The body is a parallelogram; the tip shares its lower edge (14, 62) to (38, 86) and
         // ends at (8, 92).
         p.drawPolygon(QPolygonF{QPointF(66, 10), QPointF(90, 34), QPointF(38, 86), QPointF(14, 62)});
         p.setBrush(Qt::white);
         p.drawPolygon(QPolygonF{QPointF(14, 62), QPointF(38, 86), QPointF(8, 92)});
     }},
    {"delete.png",
     [](QPainter &p) {
         // A waste bin with its lid.
         p.setPen(outline(Qt::white, 7));
         p.setBrush(Qt::NoBrush);
         p.drawLine(QPointF(14, 24), QPointF(86, 24));
         p.drawLine(QPointF(40, 14), QPointF(60, 14));
         // The bin's outline is one polygon, 56 wide at the top and 44 at the bottom; the two
         // inner lines are its ribs.
         p.drawPolygon(QPolygonF{QPointF(22, 32), QPointF(78, 32), QPointF(72, 90), QPointF(28, 90)});
         p.drawLine(QPointF(42, 44), QPointF(42, 78));
         p.drawLine(QPointF(58, 44), QPointF(58, 78));
     }},
    {"assignment.png",
     [](QPainter &p) {
         calendar(p, QRectF(6, 8, 70, 70), teal);
         // A small white figure over the calendar's lower right corner.
         person(p, QPointF(72, 64), 0.9, Qt::white);
     }},
    {"checkout.png", [](QPainter &p) { doorWithArrow(p, 10, QPointF(34, 50), QPointF(94, 50), Qt::white); }},
    {"first.png",
     [](QPainter &p) {
         // The arrow stops at 30, leaving room for the bar at x 18.
         arrow(p, QPointF(84, 50), QPointF(30, 50), blue, 14);
         p.setPen(outline(blue, 12));
         p.drawLine(QPointF(18, 22), QPointF(18, 78));
     }},
    {"prev.png", [](QPainter &p) { arrow(p, QPointF(80, 50), QPointF(20, 50), blue, 14); }},
    {"next.png", [](QPainter &p) { arrow(p, QPointF(20, 50), QPointF(80, 50), blue, 14); }},
    {"last.png",
     [](QPainter &p) {
         // The mirror image of first: the arrow stops at 70 and the bar stands at x 82.
         arrow(p, QPointF(16, 50), QPointF(70, 50), blue, 14);
         p.setPen(outline(blue, 12));
         p.drawLine(QPointF(82, 22), QPointF(82, 78));
     }},
    {"online-user-icon.png", [](QPainter &p) { person(p, QPointF(50, 56), 1.4, green); }},
    {"offline-user-icon.png", [](QPainter &p) { person(p, QPointF(50, 56), 1.4, grey); }},
    {"disable.png",
     [](QPainter &p) {
         person(p, QPointF(50, 56), 1.4, lightBlue);
         // A red circle and a slash from lower left to upper right over the figure.
         p.setPen(outline(red, 8));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(10, 10, 80, 80));
         p.drawLine(QPointF(22, 78), QPointF(78, 22));
     }},
    {"Employee.png",
     [](QPainter &p) {
         // The layout of manager_employees, with green in front.
         person(p, QPointF(34, 52), 1.0, teal);
         person(p, QPointF(62, 58), 1.25, green);
     }},
    {"registered.png", [](QPainter &p) { checkMark(p, QRectF(14, 18, 72, 64), green, 14); }},
    {"non_registered.png", [](QPainter &p) { cross(p, QRectF(20, 20, 60, 60), red, 14); }},
    {"connect.png",
     [](QPainter &p) {
         // A paper-coloured drum, and an arrow from the left ending at x 40, just short of its
         // edge at 44.
         cylinder(p, QRectF(44, 14, 48, 72), paper);
         arrow(p, QPointF(4, 50), QPointF(40, 50), amber, 12);
     }},
};

// A person's outline with a question mark, for a station without employees.
void noEmployeePicture(QPainter &p)
{
    // A pale disc and a light figure, then a red circle and a slash over all of it.
    disc(p, QRectF(4, 4, 92, 92), QColor(0xe4, 0xec, 0xf6));
    person(p, QPointF(50, 54), 1.45, lightBlue);
    p.setPen(outline(red, 6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 8, 84, 84));
    p.drawLine(QPointF(22, 78), QPointF(78, 22));
}

// The soft background of dialogs and message boxes.
QImage dialogBackground()
{
    // 480 × 320, with a vertical gradient between the top colour and the bottom colour.
    QImage image(480, 320, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient fill(0, 0, 0, image.height());
    fill.setColorAt(0, QColor(0xfd, 0xfe, 0xff));
    fill.setColorAt(1, QColor(0xdc, 0xe7, 0xf4));
    p.fillRect(image.rect(), fill);
    p.setRenderHint(QPainter::Antialiasing);
    // Stripes in white with alpha 120 of 255, 26 wide. Each line climbs 260 to the right over the
    // full height; i from -2 to 5 starts them at x -220 to 550, 110 apart, so the first still
    // reaches x 40 and the last ends at x 810, past the right edge.
    p.setPen(QPen(QColor(255, 255, 255, 120), 26));
    for (int i = -2; i < 6; ++i)
        p.drawLine(QPointF(i * 110, image.height()), QPointF(i * 110 + 260, 0));
    return image;
}

// The idle pictures of the capture view, 640 x 480: an eye in the upper part,
// room below for the caption the program paints at y = 340.
QImage captureIdlePicture(bool deviceFound)
{
    QImage image(640, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Origin at (320, 170) and scale 3.2: the eye from x -42 to 42 spans x 185.6 to 454.4, and its
    // curves' peaks at y ±20 land at 106 and 234, above the caption's line.
    p.translate(320, 170);
    p.scale(3.2, 3.2);
    // Without a device the outline and iris turn grey and a red slash crosses the eye.
    const QColor outer = deviceFound ? blue : grey;
    const QColor iris = deviceFound ? teal : grey.lighter(120);
    QPainterPath eye;
    eye.moveTo(-42, 0);
    eye.quadTo(0, -40, 42, 0);
    eye.quadTo(0, 40, -42, 0);
    p.setPen(outline(outer, 4));
    p.setBrush(paper);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(iris);
    p.drawEllipse(QPointF(0, 0), 16, 16);
    p.setBrush(deviceFound ? darkBlue.darker(160) : grey.darker(150));
    p.drawEllipse(QPointF(0, 0), 7, 7);
    if (!deviceFound) {
        // The slash is 6 wide before the 3.2 scale, so 19.2 pixels on the image.
        p.setPen(outline(red, 6));
        p.drawLine(QPointF(-34, 30), QPointF(34, -30));
    }
    return image;
}

// A head-and-shoulders outline where an employee has no photo.
QImage noPhotoPicture()
{
    QImage image(300, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaled by 3, the 100-unit canvas covers the 300-pixel width. The figure at (50, 72), scale
    // 1.9, has its head centred at 72 - 26.6 = 45.4 units, 136.2 pixels down, and its base at 72 +
    // 49.4 = 121.4 units, 364.2 pixels, inside the 400-pixel height.
    p.scale(3.0, 3.0);
    person(p, QPointF(50, 72), 1.9, QColor(0xc7, 0xd3, 0xe2));
    return image;
}

// A splitter's grip: five dots across the handle, in a row for a handle
// between an upper and a lower part (handleH), in a column for one between
// a left and a right part (handleV).
QImage splitterGrip(bool inRow)
{
    const int dots = 5;
    const int step = 6;
    // Five cells of 6 pixels: a 30 × 6 image in a row, 6 × 30 in a column.
    const QSize size = inRow ? QSize(dots * step, step) : QSize(step, dots * step);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    for (int i = 0; i < dots; ++i) {
        // Each dot is centred in its cell; dot 2 in a row sits at (15, 3), with radius 2.
        const QPointF centre = inRow ? QPointF(i * step + step / 2.0, step / 2.0)
                                     : QPointF(step / 2.0, i * step + step / 2.0);
        p.drawEllipse(centre, 2.0, 2.0);
    }
    return image;
}

// Paints a Drawing on a transparent square size pixels wide.
QImage render(const Drawing &draw, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 100 × 100 canvas onto the image; at 256 one canvas unit is 2.56 pixels.
    p.scale(size / 100.0, size / 100.0);
    draw(p);
    return image;
}

bool save(const QImage &image, const QDir &folder, const char *name)
{
    // With no format given, QImage::save takes it from the name's suffix. On failure the full path
    // goes to stderr, and false lets main carry on with the rest.
    if (image.save(folder.filePath(QLatin1String(name))))
        return true;
    std::fprintf(stderr, "kestravion_drawicons: cannot write %s\n", qPrintable(folder.filePath(QLatin1String(name))));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets QGuiApplication start without a display; it must be set before
    // the application object, which reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestravion_drawicons <output folder>\n");
        // Exit code 2 for a wrong call, 1 when the folder or a picture cannot be made, 0 when all
        // are saved.
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "kestravion_drawicons: cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    for (const auto &[name, draw] : symbols)
        ok = save(render(draw, 256), folder, name) && ok;
    // The logo again at 64 pixels under an .ico name; the pictures below set their own sizes.
    ok = save(render(logo, 64), folder, "Brimost.ico") && ok;
    ok = save(render(noEmployeePicture, 400), folder, "noemployee.png") && ok;
    ok = save(dialogBackground(), folder, "bg_set_pass.png") && ok;
    ok = save(captureIdlePicture(true), folder, "device_available_main.png") && ok;
    ok = save(captureIdlePicture(false), folder, "bg_capture_no_device_main.png") && ok;
    ok = save(noPhotoPicture(), folder, "nophoto.png") && ok;
    ok = save(splitterGrip(true), folder, "handleH.png") && ok;
    ok = save(splitterGrip(false), folder, "handleV.png") && ok;
    return ok ? 0 : 1;
}
