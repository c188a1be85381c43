#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// What the two assignment warning dialogs share: the table set-up and the
// View/Hide Detail toggle. The texts come from each dialog, translated in its
// own context.

// Puts model (headers and rows already in it) on table with the usual view
// settings and the given base widths of the first columns.
void showWarningTable(QDialog *dialog, QTableView *table, QStandardItemModel *model,
                      const QList<int> &baseWidths);

// Hides a shown table or shows a hidden one, labels the button hideText or
// viewText to match, and shrinks the dialog again.
void toggleWarningDetail(QDialog *dialog, QTableView *table, QPushButton *button, const QString &hideText,
                         const QString &viewText);
