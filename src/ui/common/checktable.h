#pragma once

#include <functional>

#include <QList>

class QAbstractItemModel;
class QColor;
class QModelIndex;
class QObject;
class QStandardItemModel;

// A table of check rows: column 0 holds the row's box, column 1 its label.

// Calls changed after every change of a box in model, whatever made it: a
// click on the box or the label, Space on the current row, the program. The
// connection goes with model or context.
void onBoxChanged(QStandardItemModel *model, QObject *context, const std::function<void()> &changed);

// A click on a row's label toggles its box, as a click on the box does; true
// when index was a label whose box the user may tick. A box disabled or not
// user-checkable stays as it is, as it does under a click.
bool toggleClickedLabel(QAbstractItemModel *model, const QModelIndex &index);

// The rows whose box is not unticked, in table order, hidden rows too; each
// row is painted checked or unchecked by its box.
QList<int> paintCheckedRows(QStandardItemModel *model, const QColor &checked, const QColor &unchecked);
