#pragma once

#include <QAbstractItemModel>
#include <QPoint>
#include <QTableView>
#include <QTest>

#include "ui/schedule/calendarfiltermodel.h"
#include "ui/schedule/calendarwidget.h"

// Finds and clicks cells of an assignment calendar's day table the way a
// user does, with mouse events on its viewport.
//
// A cell is named by text: "12" the 12th of the shown month, "p30" the 30th
// of the previous month in the first week row, "n2" the 2nd of the next
// month, "h3" the day-name cell of column 3.
inline QModelIndex calendarCell(CalendarWidget *calendar, const QString &name)
{
    QAbstractItemModel *model = calendar->dayView()->model();
    if (name.startsWith('h'))
        return model->index(0, name.mid(1).toInt());
    const bool previous = name.startsWith('p'), next = name.startsWith('n');
    const int wanted = (previous || next) ? name.mid(1).toInt() : name.toInt();
    for (int row = 1; row <= 6; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const int day = model->index(row, column).data().toInt();
            if (day != wanted)
                continue;
            const bool inMonth = CalendarFilterModel::isDayInShownMonth(row, day)
                                 && !(row == 4 && day < 15);
            if ((previous && row == 1 && !inMonth) || (next && row >= 4 && !inMonth)
                || (!previous && !next && inMonth))
                return model->index(row, column);
        }
    }
    qFatal("no calendar cell %s", qPrintable(name));
    return {};
}

inline QPoint cellCentre(CalendarWidget *calendar, const QString &name)
{
    return calendar->dayView()->visualRect(calendarCell(calendar, name)).center();
}

// Press on from, release on to (a click when both are the same cell).
inline void dragOnCalendar(CalendarWidget *calendar, const QString &from, const QString &to)
{
    QWidget *viewport = calendar->dayView()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, cellCentre(calendar, from));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, cellCentre(calendar, to));
}

inline QList<int> markedOf(CalendarWidget *calendar)
{
    QList<int> days;
    int month = 0, year = 0;
    calendar->getMarkedDays(days, month, year);
    return days;
}
