/*
 * Computes and applies where a capture label sits over a placeholder label. One function derives a
 * rectangle at a 1.34 ratio; the other two copy the placeholder's geometry, frame and alignment to
 * the label and strip the placeholder's own style.
 */
#include "camera/capture/capturelabelgeometry.h"

#include <QLabel>

#include "camera/capture/clickableqlabel.h"

namespace {

constexpr double kWidthToHeight = 1.34;

} // namespace

QRect captureLabelRect(const QPoint &placeholderPos, const QSize &box, int widthInset)
{
    const int boxWidth = box.width();
    const int boxHeight = box.height();
    int height = static_cast<int>(boxWidth / kWidthToHeight);
    int width = boxWidth - widthInset;
    // Box 400x250: height 298 exceeds 250, so height becomes 250 and width 335, with x offset
    // (400-335)/2 = 32.
    if (height > boxHeight) {
        height = boxHeight;
        width = static_cast<int>(boxHeight * kWidthToHeight);
    }
    return QRect(placeholderPos.x() + (boxWidth - width) / 2, placeholderPos.y(), width, height);
}

void placeOverPlaceholder(ClickableQLabel *label, const QLabel *placeholder)
{
    label->setGeometry(placeholder->geometry());
    label->setFrameShape(placeholder->frameShape());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

void hidePlaceholderLook(QLabel *placeholder)
{
    placeholder->setStyleSheet(QString());
    placeholder->setFrameShape(QFrame::NoFrame);
}
