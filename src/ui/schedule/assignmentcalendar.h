#pragma once

#include <QDate>
#include <QSize>

class CalendarFilterModel;
class CalendarWidget;
class QFrame;

// Builds the calendar of an assignment dialog inside frame (which must have
// a layout): the day table paints through model's colours, selects several
// cells, and shows no week numbers. Dates outside minimum..maximum cannot be
// marked. The calendar becomes a child of frame; model stays the caller's.
CalendarWidget *createAssignmentCalendar(QFrame *frame, CalendarFilterModel *model, QDate minimum,
                                         QDate maximum);

class Employee;
class QString;
class QWidget;

// "First Last (ID)", the employee line of both calendar dialogs.
QString employeeCaption(const Employee &employee);
// "First Last", the EmployeeName of the rows they store.
QString employeeFullName(const Employee &employee);

// The calendar frame and the calendar of a dialog of the given size stay
// within a square of half its smaller side, the legend within its width.
void limitCalendarSize(QSize dialogSize, QWidget *frame, QWidget *calendar, QWidget *legend);

struct tm;
// 00:00:00 of the month's first day and 23:59:59 of its last day.
void monthPeriod(int year, int month, struct tm &from, struct tm &to);
