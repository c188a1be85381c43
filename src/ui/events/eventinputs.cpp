/*
 * Builds the two time inputs of the add and edit rows and reads each row back as a local struct
 * tm. It also holds the small time helpers those dialogs share: the current event time, a
 * reference one year ahead, calendar month moves and the hours text. Tab order runs IN date, IN
 * time, OUT date, OUT time.
 */
#include "ui/events/eventinputs.h"

#include <cmath>

#include <QDateTime>
#include <QDialog>
#include <QGridLayout>
#include <QLocale>

#include "core/timehelpers.h"
#include "core/wallclock.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/typedtimeinput.h"

namespace {

struct tm rowTime(const QDateTimeEdit *date, const QTimeEdit *time)
{
    // Only the date part of the date input is used. The time always comes from the separate time
    // input.
    return qDateTimeToTm(QDateTime(date->date(), time->time()));
}

CustomQTimeEdit *createTimeInput(QDialog *dialog, const QLocale &locale, const QString &name)
{
    auto *input = new CustomQTimeEdit(dialog);
    input->setObjectName(name);
    input->setLocale(locale);
    input->setMinimumHeight(28);
    return input;
}

} // namespace

struct tm EventRows::checkIn() const
{
    return rowTime(checkInDate, checkInTime);
}

struct tm EventRows::checkOut() const
{
    return rowTime(checkOutDate, checkOutTime);
}

EventRows addEventTimeInputs(QDialog *dialog, QGridLayout *grid, QDateTimeEdit *checkInDate,
                             QDateTimeEdit *checkOutDate, const QLocale &locale)
{
    EventRows rows;
    rows.checkInDate = checkInDate;
    rows.checkOutDate = checkOutDate;
    rows.checkInTime = createTimeInput(dialog, locale, QStringLiteral("timeCheckIn"));
    rows.checkOutTime = createTimeInput(dialog, locale, QStringLiteral("timeCheckOut"));
    grid->addWidget(rows.checkInTime, 1, 2);
    grid->addWidget(rows.checkOutTime, 2, 2);
    // The inputs made here would otherwise come last in the tab chain. These calls place them
    // after their own dates.
    QWidget::setTabOrder(checkInDate, rows.checkInTime);
    QWidget::setTabOrder(rows.checkInTime, checkOutDate);
    QWidget::setTabOrder(checkOutDate, rows.checkOutTime);
    for (QDateTimeEdit *date : {checkInDate, checkOutDate}) {
        date->calendarWidget()->setLocale(locale);
        acceptTypedDates(date);
    }
    return rows;
}

struct tm currentEventTime()
{
    // With the pass of the instant, so an event stamped in the hour
    // repeated when daylight saving ends keeps it.
    return toLocalTm(qDateTimeToTm(QDateTime::fromSecsSinceEpoch(wallClockSecs(), Qt::UTC)));
}

struct tm afterEveryEventTime()
{
    return qDateTimeToTm(QDateTime::currentDateTime().addYears(1));
}

void moveToMonthKeepingDay(QDateTimeEdit *dateInput, int year, int month)
{
    // A day the target month lacks makes the QDate invalid. For example, day 31 moved to April
    // leaves the input unchanged.
    const QDate moved(year, month, dateInput->date().day());
    if (moved.isValid())
        dateInput->setDate(moved);
}

QString addedHoursText(int secs)
{
    // Example: 17 s gives 0.472 + 0.5, which truncates to 0 and shows "0.00". 34200 s gives 950.5,
    // which truncates to 950 and shows "9.50".
    const double hundredths = std::trunc(secs * 100.0 / 3600.0 + 0.5);
    return QString::number(hundredths / 100.0, 'f', 2);
}
