#include "ui/common/refusalnote.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QHideEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/common/dialoginput.h"

namespace {

const int marginPx = 4;
const int gapPx = 2;
const int scanStepPx = 4;
const int widestNotePx = 360;

QRect placeIn(const QWidget *window, const QWidget *widget)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// What the note must not cover: every visible widget of the window a user
// reads or works, except the field itself and the window's own furniture.
QVector<QRect> takenPlaces(QWidget *window, const QWidget *field, const QWidget *note)
{
    QVector<QRect> taken;
    const QRect fieldRect = placeIn(window, field);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget == note || widget == field || field->isAncestorOf(widget) || !widget->isVisibleTo(window))
            continue;
        // Containers (group boxes, frames, tab pages) hold the controls;
        // a widget holding the field is its background. A tab bar holds
        // only hidden scroll buttons and is a control.
        const QList<QWidget *> children = widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        const bool holdsShown = std::any_of(children.begin(), children.end(),
                                            [window](const QWidget *child) { return child->isVisibleTo(window); });
        const bool container = holdsShown && !widget->inherits("QAbstractButton")
                               && !widget->inherits("QAbstractSpinBox") && !widget->inherits("QComboBox")
                               && !widget->inherits("QAbstractScrollArea");
        const QRect rect = placeIn(window, widget);
        if (container || rect.contains(fieldRect) || widget->isWindow())
            continue;
        // Children of a control (a spin box's line edit, a table's viewport)
        // lie within it and add nothing.
        taken << rect;
    }
    return taken;
}

// What the note never covers, whatever else it must: the field being typed
// in, the error line, and the buttons that end the dialog.
QVector<QRect> keptPlaces(QWidget *window, const QWidget *field)
{
    QVector<QRect> kept;
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !window->isAncestorOf(focused))
        focused = window->focusWidget();
    if (focused && focused != field && window->isAncestorOf(focused) && focused->isVisibleTo(window))
        kept << placeIn(window, focused);
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        const bool errorLine = name == QLatin1String("lblError");
        const bool endsDialog = qobject_cast<const QPushButton *>(widget)
                                && (name == QLatin1String("btOk") || name == QLatin1String("btCancel")
                                    || name == QLatin1String("btClose"));
        if ((errorLine || endsDialog) && widget->isVisibleTo(window))
            kept << placeIn(window, widget);
    }
    return kept;
}

long long distanceSquared(const QRect &a, const QRect &b)
{
    const long long dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
    const long long dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QRect freePlaceNear(const QRect &field, const QSize &size, const QSize &windowSize, const QVector<QRect> &taken,
                    int margin, int reach)
{
    const QRect inside = QRect(QPoint(0, 0), windowSize).adjusted(margin, margin, -margin, -margin);
    const int lastX = inside.right() - size.width() + 1;
    const int lastY = inside.bottom() - size.height() + 1;
    const auto clampX = [&](int x) { return std::clamp(x, inside.left(), std::max(inside.left(), lastX)); };
    const QRect aroundField = field.adjusted(-gapPx, -gapPx, gapPx, gapPx);
    const auto isFree = [&](const QRect &place) {
        return inside.contains(place) && !place.intersects(aroundField)
               && std::none_of(taken.begin(), taken.end(), [&](const QRect &r) { return r.intersects(place); });
    };

    // Right under, above or beside the field first, then every row of the
    // window; in each row the places lined up with the field or an edge.
    QVector<int> ys{field.bottom() + 1 + gapPx, field.top() - gapPx - size.height(), field.top()};
    for (int y = inside.top(); y <= lastY; y += scanStepPx)
        ys << y;
    const int xs[] = {field.left(), field.right() + 1 + gapPx * 2, field.left() - size.width() - gapPx * 2,
                      field.right() + 1 - size.width(), inside.left(), lastX};
    QRect best;
    long long bestDistance = static_cast<long long>(reach) * reach + 1;
    for (const int y : ys) {
        for (const int x : xs) {
            const QRect place(QPoint(clampX(x), y), size);
            const long long distance = distanceSquared(place, field);
            if (distance < bestDistance && isFree(place)) {
                best = place;
                bestDistance = distance;
            }
        }
    }
    return best;
}

QRect placeBeside(const QRect &field, const QSize &size, const QSize &windowSize, const QVector<QRect> &taken,
                  int margin, const QVector<QRect> &kept)
{
    const QRect inside = QRect(QPoint(0, 0), windowSize).adjusted(margin, margin, -margin, -margin);
    const auto keptInside = [&](QPoint corner) {
        corner.setX(std::clamp(corner.x(), inside.left(), std::max(inside.left(), inside.right() - size.width() + 1)));
        corner.setY(std::clamp(corner.y(), inside.top(), std::max(inside.top(), inside.bottom() - size.height() + 1)));
        return QRect(corner, size);
    };
    const auto coveredArea = [&](const QRect &place) {
        long long area = 0;
        for (const QRect &rect : taken) {
            const QRect common = rect.intersected(place);
            area += static_cast<long long>(common.width()) * common.height();
        }
        return area;
    };
    // Under or above the field, lined up with its left or right edge, then
    // right or left of it; the first place that covers least wins.
    const int under = field.bottom() + 1 + gapPx;
    const int above = field.top() - gapPx - size.height();
    const int alignedRight = field.right() + 1 - size.width();
    const QPoint corners[] = {{field.left(), under},
                              {alignedRight, under},
                              {field.left(), above},
                              {alignedRight, above},
                              {field.right() + 1 + gapPx * 2, field.top()},
                              {field.left() - size.width() - gapPx * 2, field.top()}};
    const QRect aroundField = field.adjusted(-gapPx, -gapPx, gapPx, gapPx);
    QRect best;
    long long bestArea = std::numeric_limits<long long>::max();
    for (const QPoint &corner : corners) {
        const QRect place = keptInside(corner);
        const bool coversKept =
            std::any_of(kept.begin(), kept.end(), [&](const QRect &rect) { return rect.intersects(place); });
        if (place.intersects(aroundField) || coversKept)
            continue;
        const long long area = coveredArea(place);
        if (area < bestArea) {
            best = place;
            bestArea = area;
        }
    }
    return best;
}

namespace {
const char noteName[] = "lblTimeRefused";

// How far from its field a note still reads as the field's: next to it,
// with nothing between them.
const int reachPx = gapPx * 3;
} // namespace

RefusalNote *RefusalNote::inWindowOf(QWidget *field)
{
    QWidget *window = field->window();
    for (QObject *child : window->children()) {
        if (child->objectName() == QLatin1String(noteName))
            return static_cast<RefusalNote *>(child);
    }
    return new RefusalNote(window);
}

RefusalNote::RefusalNote(QWidget *window)
    : QLabel(window)
{
    setObjectName(QString::fromLatin1(noteName));
    setStyleSheet(QString::fromLatin1(errorLineStyleSheet) + QStringLiteral("padding: 2px 6px;"));
    // A click on the note goes to what lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setSingleShot(true);
    m_timer.setInterval(5000);
    QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

void RefusalNote::showFor(QWidget *field, const QString &text)
{
    // The window's height without the band: the size of a window changes
    // only once the window system answers, so the height asked for last
    // counts.
    QWidget *window = parentWidget();
    const int height = m_roomAdded > 0 ? m_heightWithoutRoom : window->height();
    giveRoomBack();
    m_field = field;
    setText(text);
    if (!field->isVisible() || !field->isEnabled()) {
        hide(); // beside no field a user sees
        return;
    }
    // One line where the window has the room, else wrapped to fit it.
    setWordWrap(false);
    const int oneLine = sizeHint().width();
    setWordWrap(true);
    const int width = std::max(1, std::min({oneLine, widestNotePx, window->width() - 2 * marginPx}));
    const QSize size(width, heightForWidth(width));
    const QRect fieldPlace = placeIn(window, field);
    const QSize windowSize(window->width(), height);
    const QVector<QRect> taken = takenPlaces(window, field, this);
    const QVector<QRect> kept = keptPlaces(window, field);
    // Beside the field, on nothing else; else in a band under a field at
    // the window's bottom; else beside the field over as little as can be,
    // for the note's few seconds, rather than far from it (over a tab bar);
    // else the nearest place off the field and what it must leave free;
    // else in a band under the window.
    QRect place = freePlaceNear(fieldPlace, size, windowSize, taken, marginPx, reachPx);
    if (place.isNull() && height + marginPx - fieldPlace.bottom() <= reachPx)
        place = makeRoom(size, height);
    if (place.isNull())
        place = placeBeside(fieldPlace, size, windowSize, taken, marginPx, kept);
    if (place.isNull())
        place = freePlaceNear(fieldPlace, size, windowSize, kept, marginPx, std::max(height, window->width()));
    if (place.isNull())
        place = makeRoom(size, height);
    setGeometry(place);
    raise();
    show();
    m_timer.start();
}

void RefusalNote::hideFor(const QWidget *field)
{
    if (m_field == field)
        hide();
}

bool RefusalNote::showsFor(const QWidget *field) const
{
    return isVisible() && m_field == field;
}

void RefusalNote::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    qApp->installEventFilter(this);
}

void RefusalNote::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    if (event->spontaneous())
        return;
    qApp->removeEventFilter(this);
    giveRoomBack();
}

// Watches the application while the note shows (a filter on the field,
// installed while the field's own filters run, would have them run twice).
bool RefusalNote::eventFilter(QObject *watched, QEvent *event)
{
    if (!isVisible() || !watched->isWidgetType())
        return false;
    if (watched == m_field) {
        // The note goes with its field: a field hidden with its page, or
        // disabled, no longer shows what it kept.
        if (event->type() == QEvent::Hide || (event->type() == QEvent::EnabledChange && !m_field->isEnabled()))
            hide();
        return false;
    }
    // It gives way to a press or the focus going to what lies under it.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (under(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()))
            hide();
        break;
    case QEvent::FocusIn:
        if (watched != m_field && !static_cast<QWidget *>(watched)->isWindow()
            && under(static_cast<QWidget *>(watched)))
            hide();
        break;
    default:
        break;
    }
    return false;
}

bool RefusalNote::under(const QPoint &globalPoint) const
{
    return rect().contains(mapFromGlobal(globalPoint));
}

bool RefusalNote::under(const QWidget *widget) const
{
    QWidget *window = parentWidget();
    return widget->window() == window && placeIn(window, widget).intersects(geometry());
}

// The window grows by a band under its layout; the layout keeps its old
// room, so no control moves, and the note goes into the band.
QRect RefusalNote::makeRoom(const QSize &size, int height)
{
    QWidget *window = parentWidget();
    const int added = size.height() + 2 * marginPx;
    if (QLayout *layout = window->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setBottom(margins.bottom() + added);
        layout->setContentsMargins(margins);
    }
    window->resize(window->width(), height + added);
    m_roomAdded = added;
    m_heightWithoutRoom = height;
    return QRect(QPoint(marginPx, height + marginPx), size);
}

void RefusalNote::giveRoomBack()
{
    if (m_roomAdded == 0)
        return;
    QWidget *window = parentWidget();
    if (QLayout *layout = window->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setBottom(margins.bottom() - m_roomAdded);
        layout->setContentsMargins(margins);
    }
    window->resize(window->width(), m_heightWithoutRoom);
    m_roomAdded = 0;
}
