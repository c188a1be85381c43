#include "ui/common/tableviewswap.h"

#include <QAbstractItemDelegate>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>

#include "ui/common/qtableitemdelegate.h"

void replaceTableModel(QTableView *view, QStandardItemModel *&current, QStandardItemModel *fresh)
{
    QStandardItemModel *previous = current;
    QItemSelectionModel *previousSelection = view->selectionModel();
    current = fresh;
    view->setModel(current);
    // A refill may run inside a signal of the old selection model (a row
    // change by key or click): both go once that signal has returned, and
    // the retired selection model tells nobody anything more.
    if (previousSelection) {
        previousSelection->disconnect();
        previousSelection->deleteLater();
    }
    if (previous)
        previous->deleteLater();
}

void replaceTableItemDelegate(QTableView *view, QObject *owner)
{
    QAbstractItemDelegate *previousDelegate = view->itemDelegate();
    view->setItemDelegate(new QTableItemDelegate(owner));
    if (previousDelegate && previousDelegate->parent() == owner)
        delete previousDelegate;
}
