#pragma once

#include <QStringList>
#include <QTextStream>

class QAbstractItemModel;
class ReportPages;

// The employee status report (kind 0): one line per active employee, the
// rows and their order held by its table model. Its line count is the
// model's row count.

// Draws the column headers and the rows of page (from 1) onto the scene,
// and the "Printed on" line below the last row when it falls on the page.
void drawStatusPage(ReportPages &pages, const QAbstractItemModel &model, int page);

// The CSV table: the header line, then per row a blank and every cell
// followed by a comma. Names and IDs pass the CSV cell encoder. list is the
// caller's work list; it keeps the last row's items.
void writeStatusCsv(QStringList *list, QTextStream &data, const QAbstractItemModel &model);
