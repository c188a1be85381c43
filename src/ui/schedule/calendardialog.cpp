/*
 * Holds what the two assignment calendar dialogs share. The constructor copies the employee;
 * prepareForm and createCalendar then build the message line and the calendar, with a colour model
 * this class owns. The message line is used by showError and slotClearError. showRefusalAsStored
 * depends on the subclass's reloadShownMonth and on the insideTableSignal flag the subclass sets.
 */
#include "ui/schedule/calendardialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "ui/common/defaultbuttonroom.h"
#include "ui/common/messagebox.h"
#include "ui/schedule/assignmentcalendar.h"
#include "ui/schedule/calendarfiltermodel.h"
#include "ui/schedule/calendarwidget.h"
#include "ui/schedule/messageline.h"
#include "ui/schedule/recordtable.h"

CalendarDialog::CalendarDialog(QWidget *parent, const Employee &employee)
    : QDialog(parent)
    , employee(employee)
{
}

CalendarDialog::~CalendarDialog()
{
    // The calendar's day table shows the colour model: it goes first.
    delete calendar;
    // The model is created without a parent, so it is deleted here by hand, after the calendar
    // that shows it.
    delete calendarModel;
}

void CalendarDialog::prepareForm(QSize size, QLabel *nameLabel, QLabel *messageLabel, QPushButton *applyButton)
{
    messages = new MessageLine(messageLabel, this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    resize(size);
    messages->hideKeepingRoom();
    applyButton->setEnabled(false);
    keepRoomForBoldText(applyButton);
    nameLabel->setText(employeeCaption(employee));
}

void CalendarDialog::createCalendar(QFrame *frame, QDate lastDay)
{
    calendarModel = new CalendarFilterModel;
    QDate first = dateOf(employee.StartedDay);
    // An employee without a valid start date gets 1 January 1900 as the calendar's first day.
    if (!first.isValid())
        first = QDate(1900, 1, 1);
    calendar = createAssignmentCalendar(frame, calendarModel, first, lastDay);
}

bool CalendarDialog::askToSaveUnsaved(const QString &onWhat, const std::string &name, const QString &title,
                                      const QString &prefix, const QString &suffix)
{
    const QString text = prefix + QString::fromStdString(employee.FirstName) + QLatin1Char(' ')
                         + QString::fromStdString(employee.LastName) + onWhat + QString::fromStdString(name)
                         + suffix;
    return showQuestionBox(this, title, text, false, QMessageBox::No);
}

void CalendarDialog::showError(const QString &text, bool isError)
{
    messages->show(text, isError);
}

void CalendarDialog::showRefusalAsStored(const QString &text)
{
    if (insideTableSignal) {
        showError(text, true);
        // A zero-delay timer reruns this call once control returns to the event loop. The message
        // is shown right away and shown again after the reload.
        QTimer::singleShot(0, this, [this, text] { showRefusalAsStored(text); });
        return;
    }
    reloadShownMonth();
    showError(text, true);
}

void CalendarDialog::slotClearError()
{
    messages->clear();
}

void CalendarDialog::slotShowPrevMonth()
{
    calendar->showPreviousMonth();
}

void CalendarDialog::slotShowNextMonth()
{
    calendar->showNextMonth();
}

void CalendarDialog::fitTable(QTableView *table, const QList<int> &baseWidths, QFrame *frame, QWidget *legend)
{
    setRecordColumnWidths(table, width(), baseWidths);
    limitCalendarSize(size(), frame, calendar, legend);
}
