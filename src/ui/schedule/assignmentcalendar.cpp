/*
 * Builds and sizes the calendar of an assignment dialog, and formats the employee and month values
 * those dialogs show or store. createAssignmentCalendar places a CalendarFilterModel between the
 * calendar's own day model and its table view, so the view paints from the filter model.
 * limitCalendarSize caps the calendar area at half of the dialog's smaller side.
 */
#include "ui/schedule/assignmentcalendar.h"

#include <algorithm>
#include <ctime>

#include <QFrame>
#include <QItemSelectionModel>
#include <QLayout>
#include <QStyledItemDelegate>
#include <QTableView>

#include "core/employee.h"
#include "ui/schedule/calendarfiltermodel.h"
#include "ui/schedule/calendarwidget.h"
#include "ui/schedule/monthrows.h"

CalendarWidget *createAssignmentCalendar(QFrame *frame, CalendarFilterModel *model, QDate minimum,
                                         QDate maximum)
{
    auto *calendar = new CalendarWidget(frame, model);
    calendar->setDateRange(minimum, maximum);
    QTableView *view = calendar->dayView();
    // This must run before setModel below: until then view->model() is still the calendar's own
    // model, which the filter model wraps as its source. Afterwards it would return the filter
    // model itself.
    model->setSourceModel(view->model());
    // The calendar's own delegate paints from its private model; a plain
    // one paints the colours of the filter model.
    view->setItemDelegate(new QStyledItemDelegate(view));
    // Several day cells can be selected at once; the style sheet below paints selected cells
    // green.
    view->setSelectionMode(QAbstractItemView::MultiSelection);
    view->setModel(model);
    view->selectionModel()->setCurrentIndex(model->index(3, 1), QItemSelectionModel::NoUpdate);
    frame->layout()->addWidget(calendar);
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QAbstractItemView {selection-background-color: green;}"));
    return calendar;
}

QString employeeCaption(const Employee &employee)
{
    return employeeFullName(employee) + QStringLiteral(" (") + QString::fromStdString(employee.EmployeeID)
           + QStringLiteral(")");
}

QString employeeFullName(const Employee &employee)
{
    return QString::fromStdString(employee.FirstName) + QLatin1Char(' ')
           + QString::fromStdString(employee.LastName);
}

void limitCalendarSize(QSize dialogSize, QWidget *frame, QWidget *calendar, QWidget *legend)
{
    // With a dialog of 800 x 600, side is 300. The frame and the calendar are held to 300 x 300,
    // and the legend to a width of 300.
    const int side = std::min(dialogSize.width(), dialogSize.height()) / 2;
    for (QWidget *widget : {frame, calendar}) {
        if (widget)
            widget->setMaximumSize(side, side);
    }
    // The legend's text needs its height on a small dialog: only its width
    // is held to the square.
    if (legend) {
        legend->setMaximumWidth(side);
        if (legend->layout() && legend->layout()->hasHeightForWidth())
            legend->setMinimumHeight(legend->layout()->heightForWidth(std::min(side, legend->width())));
    }
}

void monthPeriod(int year, int month, struct tm &from, struct tm &to)
{
    // from is 00:00:00 of the month's first day and to is 23:59:59 of its last day.
    from = dayStartTm(firstOfMonth(year, month));
    to = dayEndTm(lastOfMonth(year, month));
}
