#pragma once

#include <map>

#include <QDate>
#include <QList>
#include <QSortFilterProxyModel>

// The colour map of the assignment calendar. It sits between the calendar's
// own day model and its day table: days of the shown month found in the map
// get their colour as background and white text; every other cell keeps the
// calendar's own look.
class CalendarFilterModel : public QSortFilterProxyModel
{
public:
    // Qt::GlobalColor values held by the map.
    static constexpr int markedColor = Qt::darkGreen;
    static constexpr int unavailableColor = Qt::gray;

    CalendarFilterModel() = default;

    void setMonth(int month, int year);
    // Marking (markedColor) toggles a date already in the map, with any
    // colour; any other colour overwrites.
    void setDayColors(const QList<QDate> &dates, int color);
    void clearDayColors();
    // Appends the day of month of every marked date, in date order.
    void markedDays(QList<int> &out) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Whether a cell of the day table shows a day of the shown month: the
    // first week row holds the previous month's last days (above 15), rows
    // from 5 on the next month's first days (below 15).
    static bool isDayInShownMonth(int row, int day);

    int month = 0;
    int year = 0;

private:
    void repaintDays();

    std::map<QDate, int> dayColors;
};
