#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/attendanceevent.h"
#include "ui/common/rowchanged.h"

class ErrorLine;

namespace Ui {
class DeleteEvent;
}

// The administrator's confirmation before deleting one stored event, or an
// IN with its OUT, picked from the events page's list. It shows the dates
// and times and, on OK, deletes them as shown, both or neither. exec() is
// Accepted after a delete and RowChanged when another program had deleted or
// replaced one of them meanwhile (nothing was deleted; the page reloads).
class DeleteEvent : public QDialog
{
    Q_OBJECT

public:
    enum { RowChanged = rowChangedResult };

    DeleteEvent(QWidget *parent, const std::vector<AttendanceEvent> &events);
    ~DeleteEvent() override;

signals:
    void successMessage(QString message);

private slots:
    void slotDeleteEvent();

private:
    void showEvents();

    Ui::DeleteEvent *m_ui;
    std::unique_ptr<ErrorLine> m_errorLine;
    std::vector<AttendanceEvent> m_events;
    AttendanceEvent m_first;
    AttendanceEvent m_second;
    bool m_single = true;
    // False for a list the events page never passes: nothing is deleted.
    bool m_usable = false;
};
