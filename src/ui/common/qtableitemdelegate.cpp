/*
 * Fills each cell's rectangle with a colour chosen by the row's parity, then lets the standard
 * delegate paint the text, selection and focus on top.
 */
#include "ui/common/qtableitemdelegate.h"

#include <QColor>
#include <QPainter>

namespace {

const QColor evenRowColor(227, 233, 241);
const QColor oddRowColor(219, 219, 216);

} // namespace

QTableItemDelegate::QTableItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void QTableItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // Row 3 gives 3 % 2 = 1, the grey; row 0 gives 0, the blue.
    painter->fillRect(option.rect, index.row() % 2 ? oddRowColor : evenRowColor);
    QStyledItemDelegate::paint(painter, option, index);
}
