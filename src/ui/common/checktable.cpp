/*
 * Helpers for a check table whose box sits in column 0 and label in column 1: one reports box
 * changes, one turns a label click into a box toggle, and one colours rows by their box and lists
 * the ticked ones.
 */
#include "ui/common/checktable.h"

#include <QColor>
#include <QStandardItemModel>

namespace {

constexpr int boxColumn = 0;
constexpr int labelColumn = 1;

} // namespace

void onBoxChanged(QStandardItemModel *model, QObject *context, const std::function<void()> &changed)
{
    // Painting the rows changes their background only: no box, no call.
    QObject::connect(model, &QAbstractItemModel::dataChanged, context,
                     [changed](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                         // A change counts only when its range spans column 0 and its roles are
                         // empty, meaning any role, or include the check state; background changes
                         // fail the role test.
                         const bool boxes = topLeft.column() <= boxColumn && boxColumn <= bottomRight.column();
                         if (boxes && (roles.isEmpty() || roles.contains(Qt::CheckStateRole)))
                             changed();
                     });
}

bool toggleClickedLabel(QAbstractItemModel *model, const QModelIndex &index)
{
    if (!model || !index.isValid() || index.column() != labelColumn)
        return false;
    const QModelIndex box = model->index(index.row(), boxColumn, index.parent());
    const Qt::ItemFlags flags = model->flags(box);
    if (!flags.testFlag(Qt::ItemIsEnabled) || !flags.testFlag(Qt::ItemIsUserCheckable))
        return false;
    // A partly checked box counts as ticked, so it becomes unchecked.
    const bool ticked = box.data(Qt::CheckStateRole).toInt() != Qt::Unchecked;
    return model->setData(box, int(ticked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
}

QList<int> paintCheckedRows(QStandardItemModel *model, const QColor &checked, const QColor &unchecked)
{
    QList<int> rows;
    if (!model)
        return rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem *box = model->item(row, boxColumn);
        // A row with no item in column 0 counts as unchecked and is not listed.
        const bool isChecked = box && box->checkState() != Qt::Unchecked;
        for (int column : {boxColumn, labelColumn}) {
            if (QStandardItem *item = model->item(row, column))
                item->setBackground(isChecked ? checked : unchecked);
        }
        if (isChecked)
            rows << row;
    }
    return rows;
}
