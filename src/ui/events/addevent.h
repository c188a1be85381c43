#pragma once

#include <memory>
#include <optional>

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>

#include "core/employee.h"
#include "ui/events/eventinputs.h"
#include "ui/events/readingpasses.h"

class AttendanceEvent;
class ErrorLine;

namespace Ui {
class AddEvent;
}

// The administrator's dialog for adding events by hand for one employee: an
// IN/OUT pair, a lone IN or a lone OUT. The times are checked on every input
// change and again, against the stored events, on OK; the new events are
// written through the event service. exec() is Accepted after an add.
class AddEvent : public QDialog
{
    Q_OBJECT

public:
    // acceptedSystemChange: the administrator already agreed to work despite
    // a changed system clock, so the dialog does not ask.
    AddEvent(QWidget *parent, const QString &employeeId, bool acceptedSystemChange);
    ~AddEvent() override;

signals:
    void successMessage(QString message);
    void acceptedSystemChange(bool accepted);

private slots:
    void slotCheckValidEventTime(QTime time);
    void slotCheckValidEventTime(QDate date);
    void slotAddEvent();
    void slotProcessToggledCheckIn(bool on);
    void slotProcessToggledCheckOut(bool on);
    void slotProcessToggledCheckAll(bool on);
    void slotFillCheckInDateInput(int year, int month);
    void slotFillCheckOutDateInput(int year, int month);
    void slotClearError();

private:
    enum class Choice { Pair, InOnly, OutOnly };

    Choice choice() const;
    void loadEmployee();
    void connectInputs();
    // False when the administrator declined to go on with a changed clock.
    bool confirmClockChange();
    void enableRow(QDateTimeEdit *date, QTimeEdit *time, bool on);
    // Throws the failed rule's text; on success shows the pair's hours.
    void checkInputs();
    // Runs checkInputs and shows a failure in the hours label; true on success.
    bool checkInputsShowingFailure();
    // The rows' times, each reading of the hour repeated when daylight
    // saving ends in one pass: for a pair the passes that keep it in order,
    // for a lone event the pass after the employee's latest event; where
    // either would do, the first.
    PairPasses shownTimes() const;
    // The time of the employee's latest stored event, if any.
    std::optional<struct tm> latestEventTime() const;
    // An IN at time, with the employee's name and department.
    AttendanceEvent buildCheckIn(const struct tm &time) const;
    // Refuses events that would break the order of the stored ones.
    void checkAgainstStoredEvents(AttendanceEvent &in, AttendanceEvent &out);
    void writeEvents(AttendanceEvent &in, AttendanceEvent &out);
    void makeOkDefault();

    Ui::AddEvent *m_ui;
    EventRows m_rows;
    std::unique_ptr<ErrorLine> m_errorLine;
    bool m_acceptedSystemChange;
    QString m_employeeId;
    Employee m_employee;
};
