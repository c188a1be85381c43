#pragma once

#include <functional>
#include <vector>

#include <QLocale>
#include <QPageSize>

class QGraphicsScene;
class QPrinter;

// Letter in the territories that use it (and for no territory), else A4.
QPageSize::PageSizeId paperForTerritory(QLocale::Territory territory);

// The report pages in the order they go to the printer. first and last are
// the chosen range (both 0: every page); with collation each page is printed
// copies times in a row, without it the whole range copies times; with
// lastPageFirst the range runs backwards.
std::vector<int> printedPageOrder(int first, int last, int pageCount, int copies, bool collate,
                                  bool lastPageFirst);

// printedPageOrder for the printer's range, copies, collation and page order:
// the pages printScenePages prints on it.
std::vector<int> printerPageOrder(const QPrinter &printer, int pageCount);

// Prints the pages of printedPageOrder for the printer's range, copies,
// collation and page order: paintPage draws a page onto scene, which is then
// rendered onto a whole printer page, keeping its aspect ratio. Stops when
// the printer is aborted or fails. Returns the pages printed.
int printScenePages(QPrinter &printer, QGraphicsScene &scene, int pageCount,
                    const std::function<void(int page)> &paintPage);
