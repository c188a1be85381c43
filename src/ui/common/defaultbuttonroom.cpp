/*
 * Widens a push button so its text fits when drawn bold. It builds a push-button style option from
 * the button, swaps in bold font metrics, and asks the button's own style for the size around that
 * text.
 */
#include "ui/common/defaultbuttonroom.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

void keepRoomForBoldText(QPushButton *button)
{
    // Polishing first applies the style's font, so the bold copy starts from the font the button
    // will really draw with.
    button->ensurePolished();
    QFont bold = button->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QStyleOptionButton option;
    option.initFrom(button);
    option.fontMetrics = metrics;
    option.text = button->text();
    option.features = button->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    // As the button's own size hint measures, in the bold face.
    const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    option.rect.setSize(text);
    const QSize needed = button->style()->sizeFromContents(QStyle::CT_PushButton, &option, text, button);
    // Only ever raises the minimum; a larger minimum already set is kept.
    button->setMinimumWidth(std::max(button->minimumWidth(), needed.width()));
}
