/*
 * Builds the item model behind a shift table: one row per shift in the given order and one column
 * per header, with the four times shown as time of day only and break and round as plain numbers.
 */
#include "ui/schedule/shifttable.h"

#include <QStandardItemModel>

#include "core/metatypes.h"
#include "ui/common/qstandarditemcustom.h"
#include "ui/schedule/todaytm.h"

QStandardItemModel *newShiftTableModel(const std::vector<Shift> &shifts, const QStringList &headers,
                                       QObject *parent)
{
    auto *model = new QStandardItemModel(int(shifts.size()), int(headers.size()), parent);
    for (int column = 0; column < headers.size(); ++column)
        model->setHorizontalHeaderItem(column, new QStandardItemCustom(headers[column]));
    for (int row = 0; row < int(shifts.size()); ++row) {
        const Shift &shift = shifts[row];
        auto *id = new QStandardItemCustom(QString::number(shift.ID));
        // The whole record rides on the ID cell, so a row yields its Shift from column 0 alone,
        // whatever the sort order of the view.
        id->setData(QVariant::fromValue(shift), Qt::UserRole);
        model->setItem(row, 0, id);
        model->setItem(row, 1, new QStandardItemCustom(QString::fromUtf8(shift.Name.c_str())));
        // Only hour, minute and second of each tm reach the table; its date fields are dropped.
        model->setItem(row, 2, new QStandardItemCustom(tmTimeOfDay(shift.Min)));
        model->setItem(row, 3, new QStandardItemCustom(tmTimeOfDay(shift.Start)));
        model->setItem(row, 4, new QStandardItemCustom(tmTimeOfDay(shift.End)));
        model->setItem(row, 5, new QStandardItemCustom(tmTimeOfDay(shift.Max)));
        model->setItem(row, 6, new QStandardItemCustom(QString::number(shift.BreakDeduction)));
        model->setItem(row, 7, new QStandardItemCustom(QString::number(shift.RoundTo)));
    }
    return model;
}
