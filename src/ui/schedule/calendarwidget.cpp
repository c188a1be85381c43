/*
 * A QCalendarWidget whose day clicks and drags mark days through the shared colour model instead
 * of the calendar's own selection. A filter on the day table's viewport records the pressed and
 * released cells, and the rectangle between them toggles the marked state of each of its days.
 * givenDays holds the stored days, markedDays the marks read back from the model, and
 * unavailableDays the gray days. year and month record which month these lists belong to.
 * emitSelectChanged reports whether the marks differ from givenDays.
 */
#include "ui/schedule/calendarwidget.h"

#include <algorithm>

#include <QEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTableView>

#include "ui/schedule/calendarfiltermodel.h"

CalendarWidget::CalendarWidget(QWidget *parent, CalendarFilterModel *model)
    : QCalendarWidget(parent)
    , filterModel(model)
{
    // The filter goes on the viewport because the view's mouse events arrive there.
    view = findView();
    if (view)
        view->viewport()->installEventFilter(this);
}

QTableView *CalendarWidget::findView() const
{
    return findChild<QTableView *>();
}

void CalendarWidget::resetMonth()
{
    filterModel->clearDayColors();
    givenDays.clear();
    markedDays.clear();
    unavailableDays.clear();
    // The model's own month is not set here; setMonth is left to the caller.
    year = yearShown();
    month = monthShown();
}

void CalendarWidget::getMarkedDays(QList<int> &days, int &month, int &year) const
{
    days = markedDays;
    month = this->month;
    year = this->year;
}

// Example: with given {3,4}, marked {4,5} and stored {3,4,5}, day 3 was unmarked by the user and
// stays unmarked, while 4 and 5 are wanted, so nothing toggles. A day stored meanwhile and never
// given becomes marked.
void CalendarWidget::rebaseMarks(const QList<int> &storedDays, const QList<int> &unavailable)
{
    QList<int> wanted;
    for (const int day : storedDays) {
        if (!givenDays.contains(day) || markedDays.contains(day))
            wanted.append(day);
    }
    for (const int day : markedDays) {
        if (!givenDays.contains(day) && !unavailable.contains(day) && !wanted.contains(day))
            wanted.append(day);
    }
    QList<QDate> toggled;
    for (int day = 1; day <= QDate(year, month, 1).daysInMonth(); ++day) {
        if (markedDays.contains(day) == wanted.contains(day))
            continue;
        // A gray day the own write gave the shown row: its gray goes first.
        if (unavailableDays.removeAll(day) > 0)
            toggled.append(QDate(year, month, day));
        toggled.append(QDate(year, month, day));
    }
    filterModel->setDayColors(toggled, CalendarFilterModel::markedColor);
    markedDays.clear();
    // The marks are read back from the model so that they match the map exactly.
    filterModel->markedDays(markedDays);
    givenDays = storedDays;
    emitSelectChanged();
}

int CalendarWidget::dayNumberAt(int row, int column) const
{
    return view->model()->index(row, column).data(Qt::DisplayRole).toInt();
}

void CalendarWidget::resetCurrentCell()
{
    if (view && view->selectionModel())
        view->selectionModel()->setCurrentIndex(view->model()->index(3, 1), QItemSelectionModel::NoUpdate);
}

void CalendarWidget::setAssignedDays(const QList<int> &days, bool mark)
{
    givenDays = days;
    if (days.isEmpty())
        return;

    // Today's cell carries the calendar's own selection on the current
    // page; it is deselected rather than marked when it is not stored.
    QList<int> wanted = days;
    const QDate today = QDate::currentDate();
    const bool todayAdded = yearShown() == today.year() && monthShown() == today.month()
                            && !wanted.contains(today.day());
    if (todayAdded)
        wanted.append(today.day());
    // Without marking, only givenDays changes.
    if (!mark || !view)
        return;

    QAbstractItemModel *model = view->model();
    QList<QDate> dates;
    for (const int wantedDay : wanted) {
        QModelIndex cell;
        for (int row = 1; row <= 6 && !cell.isValid(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const int day = dayNumberAt(row, column);
                // Scanning rows 1 to 6 and filtering with isDayInShownMonth stops a 30 in row 1,
                // which belongs to the previous month, from matching.
                if (day == wantedDay && CalendarFilterModel::isDayInShownMonth(row, day)) {
                    cell = model->index(row, column);
                    break;
                }
            }
        }
        if (!cell.isValid())
            continue;
        if (todayAdded && wantedDay == today.day()) {
            view->selectionModel()->select(cell, QItemSelectionModel::Deselect);
            continue;
        }
        // The native selection highlight is cleared so that it does not cover the colour of a
        // marked cell.
        view->selectionModel()->clearSelection();
        // Dates use the recorded year and month, not the page shown.
        dates.append(QDate(year, month, wantedDay));
    }
    filterModel->setDayColors(dates, CalendarFilterModel::markedColor);
}

void CalendarWidget::setUnavailableDays(const QList<int> &days)
{
    unavailableDays = days;
    if (days.isEmpty())
        return;
    QList<QDate> dates;
    for (const int day : days)
        dates.append(QDate(year, month, day));
    // Gray overwrites any colour these dates had.
    filterModel->setDayColors(dates, CalendarFilterModel::unavailableColor);
}

bool CalendarWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only events whose parent is the table, meaning the viewport, are handled here, and only
    // while the widget is enabled.
    if (!isEnabled() || !view || watched->parent() != view)
        return QCalendarWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        pressIndex = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // The press is not consumed, so the calendar still handles it.
        return false;
    case QEvent::MouseButtonRelease:
        releaseIndex = view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        applyPressedRange();
        emitSelectChanged();
        // The release is consumed, so the calendar's own click handling never changes the
        // selection or the page.
        return true;
    case QEvent::Wheel:
        // Wheel events are swallowed so that scrolling never changes the month.
        return true;
    default:
        return false;
    }
}

void CalendarWidget::applyPressedRange()
{
    QList<QDate> dates;
    // A release without a press on a cell (the press landed elsewhere)
    // counts as a click on the release cell.
    const QModelIndex first = pressIndex.isValid() ? QModelIndex(pressIndex) : QModelIndex(releaseIndex);
    const QModelIndex last = releaseIndex.isValid() ? QModelIndex(releaseIndex) : first;
    if (first.isValid() && last.isValid()) {
        // The range is a rectangle of cells, not a run of dates. A drag from Tuesday of week 2 to
        // Thursday of week 3 covers Tuesday to Thursday of both weeks only.
        const int topRow = std::min(first.row(), last.row());
        const int bottomRow = std::max(first.row(), last.row());
        const int leftColumn = std::min(first.column(), last.column());
        const int rightColumn = std::max(first.column(), last.column());
        const bool singleCell = topRow == bottomRow && leftColumn == rightColumn;
        QAbstractItemModel *model = view->model();

        for (int row = topRow; row <= bottomRow; ++row) {
            for (int column = leftColumn; column <= rightColumn; ++column) {
                view->selectionModel()->clearSelection();
                const int day = dayNumberAt(row, column);
                if (day <= 0) {
                    // The day-name row: the cell below becomes current.
                    view->selectionModel()->setCurrentIndex(model->index(row + 1, column),
                                                            QItemSelectionModel::NoUpdate);
                    continue;
                }
                const QDate firstOfShown(year, month, 1);
                // Paging back happens only on a single click and only when the previous month is
                // within the minimum date; in a drag the cell is skipped.
                if (row == 1 && day > 15) {
                    if (singleCell && firstOfShown.addMonths(-1) >= minimumDate())
                        emit selectPrevMonth();
                    continue;
                }
                // From row 4 on, the shown month's days are at least 16, so a day below 15 can
                // only be the next month's.
                if (row >= 4 && day < 15) {
                    if (singleCell && firstOfShown.addMonths(1) <= maximumDate())
                        emit selectNextMonth();
                    continue;
                }
                if (unavailableDays.contains(day))
                    continue;
                const QDate date(year, month, day);
                if (date < minimumDate() || date > maximumDate())
                    continue;
                dates.append(date);
            }
        }
    }

    // Each date toggles on its own: marked days in the rectangle become unmarked and the others
    // become marked.
    filterModel->setDayColors(dates, CalendarFilterModel::markedColor);
    markedDays.clear();
    filterModel->markedDays(markedDays);
    month = monthShown();
    year = yearShown();
    resetCurrentCell();
}

void CalendarWidget::emitSelectChanged()
{
    // markedDays comes from map keys and has no duplicates, so equal sizes with every mark in
    // givenDays means the same set.
    const bool same = markedDays.size() == givenDays.size()
                      && std::all_of(markedDays.cbegin(), markedDays.cend(),
                                     [this](int day) { return givenDays.contains(day); });
    emit selectChanged(!same);
}
