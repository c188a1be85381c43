#include "ui/schedule/recordtable.h"

#include <QHeaderView>
#include <QTableView>

#include "ui/common/tableviewswap.h"

void applyRecordTableSettings(QTableView *table, QObject *delegateOwner)
{
    for (int row = 0; row < table->model()->rowCount(); ++row)
        table->setRowHeight(row, 25);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(true);
    replaceTableItemDelegate(table, delegateOwner);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setColumnHidden(0, true);
}

void setRecordColumnWidths(QTableView *table, int windowWidth, const QList<int> &baseWidths)
{
    const int extra = windowWidth >= 800 ? (windowWidth - 490) / 7 : 0;
    for (int column = 0; column < baseWidths.size(); ++column)
        table->setColumnWidth(column, baseWidths[column] + extra);
}
