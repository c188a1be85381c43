#pragma once

#include "ui/reports/reportpages.h"

// The line window of one page of a per-employee report: page p shows the
// report lines firstLine .. endLine - 1, line n at y(n); the body spans W
// units from x0.
struct PageWindow
{
    double L = 0;
    int P = 0;
    int T0 = 0;
    int W = 0;
    int x0 = 0;
    int firstLine = 0;
    int endLine = 0;

    PageWindow() = default;
    PageWindow(const ReportPages &pages, int first, int page, int end)
        : L(pages.lineHeight)
        , P(int((page - 1) * pages.linesPerPage * pages.lineHeight))
        , T0(int(pages.titleHeight + pages.topMargin + pages.lineHeight / 2))
        , W(int(pages.scene.width() - pages.leftMargin - pages.rightMargin))
        , x0(pages.leftMargin)
        , firstLine(first)
        , endLine(end)
        , pump(&pages.eventPump)
    {
    }

    int y(int line) const { return int(T0 + line * L - P); }
    bool inWindow(int line) const { return line >= firstLine && line < endLine; }
    // Lets the window repaint and take input while the page is drawn; at
    // most once every few milliseconds, so that an event round does not
    // cost more than the rows it serves.
    // The pump lives with the pages, so the interval runs on from page to
    // page: a page drawn in less than the interval still lets them run.
    void letEventsRun() const { pump->processEvents(); }

    EventPump *pump = nullptr;
};
