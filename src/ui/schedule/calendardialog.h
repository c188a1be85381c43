#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QList>

#include "core/employee.h"
#include "ui/schedule/monthrows.h"

class CalendarFilterModel;
class CalendarWidget;
class MessageLine;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;

// What the two assignment calendars share: the employee, the month
// calendar with its colour model and day lists, the message line, month
// paging, the unsaved-marks question and the rows a month's marks become.
class CalendarDialog : public QDialog
{
    Q_OBJECT

public:
    ~CalendarDialog() override;

protected:
    CalendarDialog(QWidget *parent, const Employee &employee);

    // After setupUi: frame buttons, size, the hidden message, the disabled
    // Apply Changes and the employee line.
    void prepareForm(QSize size, QLabel *nameLabel, QLabel *messageLabel, QPushButton *applyButton);
    // The calendar in frame, from the employee's start to lastDay.
    void createCalendar(QFrame *frame, QDate lastDay);
    // The Yes/No question before marks of the old page are dropped; the
    // texts come translated from the dialog.
    bool askToSaveUnsaved(const QString &onWhat, const std::string &name, const QString &title,
                          const QString &prefix, const QString &suffix);
    void showError(const QString &text, bool isError);
    void fitTable(QTableView *table, const QList<int> &baseWidths, QFrame *frame, QWidget *legend);
    // Apply was refused over another program's write: the list and the
    // month are shown as stored, with the refusal. Inside the table's own
    // selection signal the refill waits until that signal has returned, so
    // the view never works on with a model swapped under it.
    void showRefusalAsStored(const QString &text);
    // Reads the list and the shown month again.
    virtual void reloadShownMonth() = 0;

    // What Apply Changes writes for the marked days of a month: removed
    // (rows of loaded, the stored rows that overlapped the month) are
    // replaced by inserted in one step, and loaded becomes the month's
    // stored rows after it. Gray days keep what is stored on them (see
    // splitByGrayDays); the marks of the other days become rows as they
    // are, merged with the replaced rows at the month's ends.
    template <typename Row>
    struct MonthWrite
    {
        std::vector<Row> removed;
        std::vector<Row> inserted;
        std::vector<Row> loaded;
    };

    template <typename Row>
    static MonthWrite<Row> monthWrite(const Row &rowTemplate, int year, int month, const QList<int> &days,
                                      const QList<int> &grayDays, const std::vector<Row> &loaded)
    {
        GrayDaysSplit<Row> split = splitByGrayDays(loaded, year, month, grayDays);
        std::vector<Row> rows = monthRunRows(rowTemplate, year, month, days);
        std::vector<Row> pieces;
        if (!split.replaced.empty())
            pieces = mergeWithStoredRows(rows, split.replaced, year, month);
        MonthWrite<Row> write;
        write.inserted = rows;
        write.inserted.insert(write.inserted.end(), pieces.begin(), pieces.end());
        write.inserted.insert(write.inserted.end(), split.grayPieces.begin(), split.grayPieces.end());
        write.loaded = std::move(rows);
        write.loaded.insert(write.loaded.end(), split.grayPieces.begin(), split.grayPieces.end());
        write.loaded.insert(write.loaded.end(), split.kept.begin(), split.kept.end());
        write.removed = std::move(split.replaced);
        return write;
    }

    Employee employee;
    MessageLine *messages = nullptr;
    QList<int> assignedDays;
    QList<int> unavailableDays;
    CalendarWidget *calendar = nullptr;
    CalendarFilterModel *calendarModel = nullptr;
    // Set while the slot of the table's selection signal runs.
    bool insideTableSignal = false;

protected slots:
    void slotClearError();
    void slotShowPrevMonth();
    void slotShowNextMonth();
};
