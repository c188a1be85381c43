/*
 * Sets up a warning dialog's detail table and switches it between shown and hidden, always
 * returning the dialog to the same compact size.
 */
#include "ui/schedule/warningtable.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "ui/common/qtableitemdelegate.h"
#include "ui/schedule/recordtable.h"

void showWarningTable(QDialog *dialog, QTableView *table, QStandardItemModel *model,
                      const QList<int> &baseWidths)
{
    table->setModel(model);
    table->verticalHeader()->setDefaultSectionSize(25);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(true);
    // The delegate is parented to the table and goes with it.
    table->setItemDelegate(new QTableItemDelegate(table));
    // Fixed sections, so the user cannot drag the widths set on the next line, which are fitted to
    // the dialog's current width.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setRecordColumnWidths(table, dialog->width(), baseWidths);
}

void toggleWarningDetail(QDialog *dialog, QTableView *table, QPushButton *button, const QString &hideText,
                         const QString &viewText)
{
    // The new state is the opposite of the current one, read from the table itself, so the button
    // text always matches what is shown.
    const bool show = table->isHidden();
    table->setVisible(show);
    button->setText(show ? hideText : viewText);
    // The same size the dialogs open with.
    dialog->resize(365, 100);
}
