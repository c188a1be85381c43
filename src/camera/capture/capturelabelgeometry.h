#pragma once

#include <QRect>
#include <QSize>

class QLabel;
class ClickableQLabel;

// Where a capture label sits over its placeholder: at the width-to-height
// ratio 1.34, as wide as box allows (less widthInset) unless that is too
// high, horizontally centred on the placeholder and at its top.
QRect captureLabelRect(const QPoint &placeholderPos, const QSize &box, int widthInset);

// Gives label the placeholder's geometry, frame shape and centred alignment.
void placeOverPlaceholder(ClickableQLabel *label, const QLabel *placeholder);

// Takes the placeholder's own look away, so only the label shows.
void hidePlaceholderLook(QLabel *placeholder);
