#include "ui/schedule/recordtable.h"

#include <algorithm>

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include "ui/common/tableviewswap.h"

namespace {

// A stretched last section keeps at least the size it had before, by
// default 100 px: more than is left in a list whose other columns take
// their widths. It starts from its header's text, bold as a selected row
// shows it, and grows from there.
void letLastSectionShrinkToItsText(QTableView *table)
{
    QHeaderView *header = table->horizontalHeader();
    const int last = header->count() - 1;
    if (last < 0)
        return;
    table->ensurePolished();
    QFont bold = header->viewport()->font();
    bold.setBold(true);
    const QString text = table->model()->headerData(last, Qt::Horizontal).toString();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    header->resizeSection(last, std::max(QFontMetrics(bold).horizontalAdvance(text) + margins,
                                         header->minimumSectionSize()));
}

} // namespace

void applyRecordTableSettings(QTableView *table, QObject *delegateOwner)
{
    for (int row = 0; row < table->model()->rowCount(); ++row)
        table->setRowHeight(row, 25);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(true);
    replaceTableItemDelegate(table, delegateOwner);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setColumnHidden(0, true);
    letLastSectionShrinkToItsText(table);
}

void setRecordColumnWidths(QTableView *table, int windowWidth, const QList<int> &baseWidths)
{
    const int extra = windowWidth >= 800 ? (windowWidth - 490) / 7 : 0;
    for (int column = 0; column < baseWidths.size(); ++column)
        table->setColumnWidth(column, baseWidths[column] + extra);
}
