#pragma once

class QObject;
class QStandardItemModel;
class QTableView;

// Puts a freshly filled model into the view. The view makes a new selection
// model for each model, so the old selection model and the old model go here,
// later, as a refill may run inside one of their signals; current is left
// pointing at fresh.
void replaceTableModel(QTableView *view, QStandardItemModel *&current, QStandardItemModel *fresh);

// Gives the view a new table item delegate owned by owner; the previous
// delegate is deleted only when owner made it.
void replaceTableItemDelegate(QTableView *view, QObject *owner);
