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
    delete previousSelection;
    delete previous;
}

void replaceTableItemDelegate(QTableView *view, QObject *owner)
{
    QAbstractItemDelegate *previousDelegate = view->itemDelegate();
    view->setItemDelegate(new QTableItemDelegate(owner));
    if (previousDelegate && previousDelegate->parent() == owner)
        delete previousDelegate;
}
