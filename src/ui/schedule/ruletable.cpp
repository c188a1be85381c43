#include "ui/schedule/ruletable.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>

#include "ui/common/qstandarditemcustom.h"
#include "ui/common/qtableitemdelegate.h"
#include "ui/common/tablefont.h"
#include "ui/schedule/todaytm.h"

namespace {

const int listIndexRole = Qt::UserRole + 1;
const int idColumn = 3;

} // namespace

void fillRuleTable(QTableView *table, const std::vector<RoundingRule> &rules, QObject *owner)
{
    auto *model = new QStandardItemModel(int(rules.size()), ruleTableColumnCount, owner);
    model->setHorizontalHeaderItem(0, new QStandardItemCustom(QCoreApplication::translate("ModifyShift", "Time From")));
    model->setHorizontalHeaderItem(1, new QStandardItemCustom(QCoreApplication::translate("ModifyShift", "Time To")));
    model->setHorizontalHeaderItem(2, new QStandardItemCustom(QCoreApplication::translate("ModifyShift", "Rounded Time")));
    model->setHorizontalHeaderItem(3, new QStandardItemCustom(QCoreApplication::translate("ModifyShift", "ID")));
    for (int row = 0; row < int(rules.size()); ++row) {
        const RoundingRule &rule = rules[row];
        auto *from = new QStandardItemCustom(tmTimeOfDay(rule.FromTime));
        from->setData(row, listIndexRole);
        model->setItem(row, 0, from);
        model->setItem(row, 1, new QStandardItemCustom(tmTimeOfDay(rule.ToTime)));
        model->setItem(row, 2, new QStandardItemCustom(tmTimeOfDay(rule.Rounded)));
        model->setItem(row, 3, new QStandardItemCustom(QString::number(rule.ID)));
    }

    QAbstractItemModel *previous = table->model();
    QItemSelectionModel *previousSelection = table->selectionModel();
    table->setModel(model);
    delete previousSelection;
    if (previous && previous->parent() == owner)
        delete previous;
    for (int row = 0; row < model->rowCount(); ++row)
        table->setRowHeight(row, 25);
    table->setSortingEnabled(true);
    QAbstractItemDelegate *previousDelegate = table->itemDelegate();
    table->setItemDelegate(new QTableItemDelegate(table));
    if (previousDelegate && previousDelegate->parent() == table)
        previousDelegate->deleteLater();
    table->setColumnHidden(idColumn, true);
    // Three times side by side in the narrow rule column: they share its
    // width, so none runs past the table's edge. (A stretched last section
    // would keep its default width instead.)
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Stretch);
    useTableFamily(table);
    // "Rounded Time" fits its third only in the cells' condensed family at
    // 8 points. Under the program's style sheet the header, and the viewport
    // it draws on, keep the application's font: both are given this one.
    // Highlighted sections would be bold and no longer fit, and with whole
    // rows selected every section is highlighted anyway.
    QFont headerFont = table->font();
    headerFont.setPointSize(8);
    header->setFont(headerFont);
    header->viewport()->setFont(headerFont);
    header->setHighlightSections(false);
}

std::vector<int> selectedRuleIndexes(const QTableView *table)
{
    std::vector<int> indexes;
    if (!table->selectionModel())
        return indexes;
    const QModelIndexList cells = table->selectionModel()->selectedIndexes();
    for (const QModelIndex &cell : cells) {
        const int listIndex = cell.siblingAtColumn(0).data(listIndexRole).toInt();
        if (std::find(indexes.begin(), indexes.end(), listIndex) == indexes.end())
            indexes.push_back(listIndex);
    }
    return indexes;
}

int selectedCellCount(const QTableView *table)
{
    return table->selectionModel() ? int(table->selectionModel()->selectedIndexes().size()) : 0;
}
