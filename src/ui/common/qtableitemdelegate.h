#pragma once

#include <QStyledItemDelegate>

// Paints the alternating row backgrounds of the management tables: light
// blue for even rows (the first is row 0), light grey for odd ones.
class QTableItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QTableItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
