#pragma once

#include <memory>
#include <vector>

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>

#include "core/attendanceevent.h"
#include "core/employee.h"
#include "services/editedevents.h"
#include "ui/common/rowchanged.h"
#include "ui/events/eventinputs.h"
#include "ui/events/readingpasses.h"

class ErrorLine;
class QEvent;
class QKeyEvent;

namespace Ui {
class EditEvent;
}

// The administrator's dialog for moving stored events: an IN with its OUT,
// or one event alone, as picked from the events page's list. Only the times
// change; the events are marked edited. OK is enabled by the first valid
// change. exec() is Accepted after a save and RowChanged when another program
// had changed or deleted one of the events meanwhile (nothing was written;
// the page reloads).
class EditEvent : public QDialog
{
    Q_OBJECT

public:
    enum { RowChanged = rowChangedResult };

    // acceptedSystemChange: the administrator already agreed to work despite
    // a changed system clock, so the dialog does not ask.
    EditEvent(QWidget *parent, const std::vector<AttendanceEvent> &events, bool acceptedSystemChange);
    ~EditEvent() override;

signals:
    void successMessage(QString message);
    void acceptedSystemChange(bool accepted);

private slots:
    void slotUpdateEvent();
    void slotCheckValidEvent(QTime time);
    void slotCheckValidEvent(QDate date);
    void slotSetCurrentCheckInDate(int year, int month);
    void slotSetCurrentCheckOutDate(int year, int month);

protected:
    // Any key but Return and Enter clears the error line.
    void keyReleaseEvent(QKeyEvent *event) override;
    // The inputs keep the key releases they get; the rule above sees them too.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillInputs();
    void loadEmployee();
    void connectInputs();
    bool confirmClockChange();
    // The rows' times, each reading of the hour repeated when daylight
    // saving ends in one pass: a row left at its stored reading keeps the
    // stored pass. In single mode the OUT row is not part of the event.
    PairPasses shownTimes() const;
    // Throws the failed rule's text; on success shows the pair's hours.
    void checkInputs();
    void showPairHours(const struct tm &in, const struct tm &out);
    void checkAgainstPreviousEvent();
    void enableOk();
    void clearErrorForKey(int key);

    Ui::EditEvent *m_ui;
    EventRows m_rows;
    std::unique_ptr<ErrorLine> m_errorLine;
    std::vector<AttendanceEvent> m_events;
    EditedEvents m_edited;
    // False for a list the events page never passes: nothing can be saved.
    bool m_usable = false;
    bool m_acceptedSystemChange;
    Employee m_employee;
};
