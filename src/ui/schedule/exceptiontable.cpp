/*
 * Builds a table model with one row for each kind, in the given order, and one column for each
 * header. The model is sized before filling and owned by parent; the cells are placed by fixed
 * column numbers 0 to 4.
 */
#include "ui/schedule/exceptiontable.h"

#include <QStandardItemModel>

#include "ui/common/qstandarditemcustom.h"
#include "ui/schedule/todaytm.h"

QStandardItemModel *newExceptionTableModel(const std::vector<Exception> &kinds, const QStringList &headers,
                                           QObject *parent)
{
    auto *model = new QStandardItemModel(int(kinds.size()), int(headers.size()), parent);
    for (int column = 0; column < headers.size(); ++column)
        model->setHorizontalHeaderItem(column, new QStandardItemCustom(headers[column]));
    for (int row = 0; row < int(kinds.size()); ++row) {
        const Exception &kind = kinds[row];
        model->setItem(row, 0, new QStandardItemCustom(QString::number(kind.ID)));
        model->setItem(row, 1, new QStandardItemCustom(QString::fromStdString(kind.Name)));
        // Paid is a time of day, so 8 paid hours show as "08:00".
        model->setItem(row, 2, new QStandardItemCustom(tmTimeOfDay(kind.Paid).toString(QStringLiteral("hh:mm"))));
        // With 'f' and 2, a coefficient of 1.5 shows as "1.50".
        model->setItem(row, 3, new QStandardItemCustom(QString::number(kind.PaidCoefficient, 'f', 2)));
        model->setItem(row, 4, new QStandardItemCustom(QString::number(kind.WorkCoefficient, 'f', 2)));
    }
    return model;
}
