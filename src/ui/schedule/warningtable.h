#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// What the two assignment warning dialogs share: the message, the table
// set-up and the View/Hide Detail toggle.

// prefix + "this employee" (one row) or "some employees" + suffix.
QString warningMessage(const QString &prefix, std::size_t rowCount, const QString &suffix);

// Puts model (headers and rows already in it) on table with the usual view
// settings and the given base widths of the first columns.
void showWarningTable(QDialog *dialog, QTableView *table, QStandardItemModel *model,
                      const QList<int> &baseWidths);

// Hides a shown table or shows a hidden one, relabels the button and
// shrinks the dialog again.
void toggleWarningDetail(QDialog *dialog, QTableView *table, QPushButton *button);
