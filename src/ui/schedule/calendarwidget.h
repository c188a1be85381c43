#pragma once

#include <QCalendarWidget>
#include <QList>
#include <QPersistentModelIndex>

class CalendarFilterModel;
class QTableView;

// The month calendar of the assignment dialogs. It takes over the mouse on
// the calendar's day table: a click toggles one day, a drag toggles every
// day of the rectangle, a click on a day of a neighbouring month asks for
// that month, and the wheel never turns the month. Gray (unavailable) days
// and days outside the date range are never marked. It keeps the day lists
// of the shown month; the owner hands in the stored days and reads the
// marked ones back.
class CalendarWidget : public QCalendarWidget
{
    Q_OBJECT

public:
    // model colours the days; the owner keeps and frees it.
    CalendarWidget(QWidget *parent, CalendarFilterModel *model);

    // Empties the colours and the day lists and takes the shown page.
    void resetMonth();
    // The stored days become the baseline; with mark they are also marked.
    void setAssignedDays(const QList<int> &days, bool mark);
    void setUnavailableDays(const QList<int> &days);
    // The marked days and the page they belong to. Between a page change and
    // the next resetMonth, these still name the old page.
    void getMarkedDays(QList<int> &days, int &month, int &year) const;
    // The days shown gray on that page: never marked, so a save of the
    // marks keeps what is stored on them.
    const QList<int> &grayDaysOfMarks() const { return unavailableDays; }
    // The owner's own write changed the shown month's stored days: they
    // become the baseline, and the unsaved marks (days added to and taken
    // from the old baseline) are laid over them; an added day now
    // unavailable is dropped.
    void rebaseMarks(const QList<int> &storedDays, const QList<int> &unavailable);

    // The inner day table (for the owner's set-up and for tests).
    QTableView *dayView() const { return view; }

signals:
    void selectPrevMonth();
    void selectNextMonth();
    // After every release: whether the marks differ from the baseline.
    void selectChanged(bool changed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *findView() const;
    int dayNumberAt(int row, int column) const;
    void applyPressedRange();
    void emitSelectChanged();
    void resetCurrentCell();

    QTableView *view = nullptr;
    int month = 0;
    int year = 0;
    QPersistentModelIndex pressIndex;
    QPersistentModelIndex releaseIndex;
    QList<int> givenDays;
    QList<int> markedDays;
    QList<int> unavailableDays;
    CalendarFilterModel *filterModel = nullptr;
};
