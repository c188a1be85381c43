#pragma once

#include <QList>

class QObject;
class QTableView;

// The look shared by the record tables of the schedule pages and dialogs.

// Rows 25 pixels high, a fixed header whose last section stretches down to
// its header's text, sorting on, the alternating row delegate (owned by
// delegateOwner) and the record ID column 0 hidden.
void applyRecordTableSettings(QTableView *table, QObject *delegateOwner);

// Column widths: each base width plus (width - 490) / 7 once the window is
// at least 800 pixels wide. Column i gets baseWidths[i].
void setRecordColumnWidths(QTableView *table, int windowWidth, const QList<int> &baseWidths);
