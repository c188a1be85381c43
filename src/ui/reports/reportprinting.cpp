/*
 * Picks the default paper for a territory and prints scene pages. printedPageOrder expands a
 * range, copies, collation and page order into a list of page numbers, and printScenePages has the
 * caller redraw the scene for each entry and renders it onto its own printer page.
 */
#include "ui/reports/reportprinting.h"

#include <algorithm>
#include <utility>

#include <QGraphicsScene>
#include <QPainter>
#include <QPrinter>

QPageSize::PageSizeId paperForTerritory(QLocale::Territory territory)
{
    switch (territory) {
    // No territory counts as Letter.
    case QLocale::AnyTerritory:
    case QLocale::Canada:
    case QLocale::UnitedStates:
    case QLocale::UnitedStatesOutlyingIslands:
        return QPageSize::Letter;
    default:
        return QPageSize::A4;
    }
}

std::vector<int> printedPageOrder(int first, int last, int pageCount, int copies, bool collate,
                                  bool lastPageFirst)
{
    // Both 0 means no range was chosen: pages 1 to pageCount.
    if (first == 0 && last == 0) {
        first = 1;
        last = pageCount;
    }
    if (lastPageFirst)
        std::swap(first, last);
    // Range 2 to 3 with two copies: collated gives 2, 2, 3, 3; uncollated 2, 3, 2, 3; collated
    // with lastPageFirst 3, 3, 2, 2.
    const int step = first <= last ? 1 : -1;
    // A copy count below 1 still prints once.
    copies = std::max(copies, 1);
    const int documentCopies = collate ? 1 : copies;
    const int pageCopies = collate ? copies : 1;

    std::vector<int> order;
    for (int document = 0; document < documentCopies; ++document) {
        for (int page = first;; page += step) {
            for (int copy = 0; copy < pageCopies; ++copy)
                order.push_back(page);
            if (page == last)
                break;
        }
    }
    return order;
}

std::vector<int> printerPageOrder(const QPrinter &printer, int pageCount)
{
    // A printer that makes its copies itself gets each page once from us.
    const int copies = printer.supportsMultipleCopies() ? 1 : printer.copyCount();
    return printedPageOrder(printer.fromPage(), printer.toPage(), pageCount, copies, printer.collateCopies(),
                            printer.pageOrder() == QPrinter::LastPageFirst);
}

int printScenePages(QPrinter &printer, QGraphicsScene &scene, int pageCount,
                    const std::function<void(int page)> &paintPage)
{
    const std::vector<int> order = printerPageOrder(printer, pageCount);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    int printed = 0;
    for (const int page : order) {
        if (printer.printerState() == QPrinter::Aborted || printer.printerState() == QPrinter::Error)
            break;
        // A new page comes before each page but the first, which the painter starts on.
        if (printed > 0)
            printer.newPage();
        paintPage(page);
        scene.render(&painter, QRectF(), QRectF(), Qt::KeepAspectRatio);
        ++printed;
    }
    painter.end();
    return printed;
}
