/*
 * Keeps a map from date to colour and paints the matching cells of the month set by setMonth.
 * Every change to the map emits dataChanged over the whole table for the background and text
 * roles. markedDays reads the marks back in date order for the calendar widget.
 */
#include "ui/schedule/calendarfiltermodel.h"

#include <QBrush>

void CalendarFilterModel::setMonth(int month, int year)
{
    this->month = month;
    this->year = year;
}

void CalendarFilterModel::setDayColors(const QList<QDate> &dates, int color)
{
    for (const QDate &date : dates) {
        const auto found = dayColors.find(date);
        // Marking a date already present removes it whatever its colour, so marking a gray date
        // leaves it uncoloured.
        if (color == markedColor && found != dayColors.end())
            dayColors.erase(found);
        else
            dayColors[date] = color;
    }
    repaintDays();
}

void CalendarFilterModel::clearDayColors()
{
    dayColors.clear();
    repaintDays();
}

void CalendarFilterModel::repaintDays()
{
    // An empty model gets no signal, so no invalid index is sent.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void CalendarFilterModel::markedDays(QList<int> &out) const
{
    // Dates are read from the whole map, not only the shown month. out is appended to, so callers
    // clear it first.
    for (const auto &[date, color] : dayColors) {
        if (color == markedColor)
            out.append(date.day());
    }
}

bool CalendarFilterModel::isDayInShownMonth(int row, int day)
{
    // Row 0 holds the day names. For example, row 1 with 30 is the previous month, row 5 with 3
    // the next month, and row 5 with 28 the shown month.
    if (row == 1 && day > 15)
        return false;
    return !(row >= 5 && day < 15);
}

QVariant CalendarFilterModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
        return QSortFilterProxyModel::data(index, role);
    // Day-name cells read as 0 and keep the calendar's own colours.
    const int day = QSortFilterProxyModel::data(index, Qt::DisplayRole).toInt();
    if (day > 0 && isDayInShownMonth(index.row(), day)) {
        const auto found = dayColors.find(QDate(year, month, day));
        if (found != dayColors.end()) {
            if (role == Qt::BackgroundRole)
                return QBrush(Qt::GlobalColor(found->second));
            return QBrush(Qt::white);
        }
    }
    return QSortFilterProxyModel::data(index, role);
}
