#pragma once

#include <ctime>

#include <QCalendarWidget>
#include <QDate>
#include <QDateTimeEdit>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimeEdit>

class CustomQTimeEdit;
class QDialog;
class QGridLayout;
class QLocale;

// The check-in and check-out rows of the add and edit dialogs: a date input
// of the form and a time input made by addEventTimeInputs in each.
struct EventRows
{
    QDateTimeEdit *checkInDate = nullptr;
    CustomQTimeEdit *checkInTime = nullptr;
    QDateTimeEdit *checkOutDate = nullptr;
    CustomQTimeEdit *checkOutTime = nullptr;

    // The local times the rows show.
    struct tm checkIn() const;
    struct tm checkOut() const;
};

// Makes the time inputs "timeCheckIn" and "timeCheckOut" (at least 28 pixels
// high) beside the date inputs, in column 2 of grid's rows 1 and 2. They and
// both date inputs' calendars take locale.
EventRows addEventTimeInputs(QDialog *dialog, QGridLayout *grid, QDateTimeEdit *checkInDate,
                             QDateTimeEdit *checkOutDate, const QLocale &locale);

// Connects every time and date change of the rows to the dialog's check
// slots, and each calendar's page change to its row's slot.
template <class Dialog>
void connectEventRows(Dialog *dialog, const EventRows &rows, void (Dialog::*timeChanged)(QTime),
                      void (Dialog::*dateChanged)(QDate), void (Dialog::*checkInPage)(int, int),
                      void (Dialog::*checkOutPage)(int, int))
{
    QObject::connect(rows.checkInTime, &QTimeEdit::timeChanged, dialog, timeChanged);
    QObject::connect(rows.checkOutTime, &QTimeEdit::timeChanged, dialog, timeChanged);
    QObject::connect(rows.checkInDate, &QDateTimeEdit::dateChanged, dialog, dateChanged);
    QObject::connect(rows.checkOutDate, &QDateTimeEdit::dateChanged, dialog, dateChanged);
    QObject::connect(rows.checkInDate->calendarWidget(), &QCalendarWidget::currentPageChanged, dialog,
                     checkInPage);
    QObject::connect(rows.checkOutDate->calendarWidget(), &QCalendarWidget::currentPageChanged, dialog,
                     checkOutPage);
}

// The wall clock's local time, to the second, with its pass of the hour
// repeated when daylight saving ends.
struct tm currentEventTime();

// Now plus one year: the reference time that makes the employee's latest
// event the previous one of a lone event.
struct tm afterEveryEventTime();

// Moves dateInput to year and month, keeping its day of the month and its
// time. A day that month lacks (31 February) leaves the date as it was.
void moveToMonthKeepingDay(QDateTimeEdit *dateInput, int year, int month);

// The hours of a span of secs seconds as shown under "Added hours": rounded
// half up to hundredths, two decimals ("8.00", "0.01" for 18 s).
QString addedHoursText(int secs);
