#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "calendardriver.h"
#include "core/employee.h"
#include "core/employeeexception.h"
#include "core/metatypes.h"
#include "core/timehelpers.h"
#include "rawsql.h"
#include "schedulefixture.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "services/exceptionmanager.h"
#include "services/shiftmanager.h"
#include "tmfields.h"
#include "ui/schedule/calendarwidget.h"

// Employees, shift and absence rows, and handles on the calendar dialogs,
// for the tests of the assignment calendars.

inline void prepareCalendarTests()
{
    registerMetaTypes();
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

// A stored employee "Ada Lind" as the employees page hands it on.
inline Employee storedEmployee(const std::string &id, QDate started)
{
    execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive) values('" + id
            + "', 'Ada', 'Lind', 1)");
    Employee employee;
    employee.EmployeeID = id;
    employee.FirstName = "Ada";
    employee.LastName = "Lind";
    employee.StartedDay = makeTm(started.year(), started.month(), started.day());
    return employee;
}

template <typename Row>
Row rowOver(Row row, QDate first, QDate last, int weekday)
{
    row.FromDate = makeTm(first.year(), first.month(), first.day());
    row.ToDate = makeTm(last.year(), last.month(), last.day(), 23, 59, 59);
    row.DayOfWeek = weekday;
    return row;
}

inline EmployeeShift shiftRowOf(const Shift &shift, const std::string &employeeId, QDate first, QDate last,
                                int weekday, int enabled = 1)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = shift.ID;
    row.Enabled = enabled;
    row.IsDefault = enabled ? 0 : 1;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    row.ShiftName = shift.Name;
    row.EmployeeName = "Ada Lind";
    row.DepartmentName = "Other";
    return rowOver(row, first, last, weekday);
}

inline EmployeeException absenceRowOf(int kindId, const std::string &name, const std::string &employeeId,
                                      QDate first, QDate last, int weekday)
{
    EmployeeException row;
    row.EmployeeID = employeeId;
    row.ExceptionID = kindId;
    row.ExceptionName = name;
    row.EmployeeName = "Ada Lind";
    row.DepartmentName = "Other";
    return rowOver(row, first, last, weekday);
}

// A row as "weekday:first..last" (ISO dates); "!" marks times other than
// 00:00:00 and 23:59:59.
template <typename Row>
QString rowText(const Row &row)
{
    const QDateTime from = tmToQDateTime(row.FromDate), to = tmToQDateTime(row.ToDate);
    const bool dayBounds = from.time() == QTime(0, 0) && to.time() == QTime(23, 59, 59);
    return QString("%1:%2..%3%4")
        .arg(row.DayOfWeek)
        .arg(from.date().toString(Qt::ISODate), to.date().toString(Qt::ISODate), dayBounds ? "" : "!");
}

// A row over "weekday:first..last" (ISO dates), the rest from rowTemplate.
template <typename Row>
Row rowFromText(const Row &rowTemplate, const QString &text)
{
    const QStringList period = text.section(':', 1).split("..");
    return rowOver(rowTemplate, QDate::fromString(period[0], Qt::ISODate), QDate::fromString(period[1], Qt::ISODate),
                   text.section(':', 0, 0).toInt());
}

// The days from..to that rows ("weekday:first..last") apply to, each once.
inline QList<QDate> daysHeld(const QStringList &rows, QDate from, QDate to)
{
    QList<QDate> days;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        for (const QString &row : rows) {
            const QStringList period = row.section(':', 1).split("..");
            if (row.section(':', 0, 0).toInt() == day.dayOfWeek()
                && QDate::fromString(period[0], Qt::ISODate) <= day
                && day <= QDate::fromString(period[1], Qt::ISODate)) {
                days << day;
                break;
            }
        }
    }
    return days;
}

// The days of December 2025 to June 2026 that a March 2026 Apply Changes
// must leave stored: every day stored outside March, and in March the
// stored days with each clicked day toggled.
inline QList<QDate> daysAfterMarchApply(const QStringList &stored, const QList<int> &clicks)
{
    const QDate march1(2026, 3, 1), march31(2026, 3, 31);
    QList<QDate> days;
    for (const QDate day : daysHeld(stored, QDate(2025, 12, 1), QDate(2026, 6, 30))) {
        if (day < march1 || day > march31 || !clicks.contains(day.day()))
            days << day;
    }
    for (const int click : clicks) {
        const QDate day(2026, 3, click);
        if (!daysHeld(stored, day, day).contains(day))
            days << day;
    }
    std::sort(days.begin(), days.end());
    return days;
}

// Rows of one weekday stored by another program that overlap each other
// and reach over an end of March 2026 (Sunday 1 to Tuesday 31), in both
// stored orders, with a control of one such row; in UTC, a zone east and
// one west. Columns: zone, stored ("weekday:first..last", in storing
// order), the days of March clicked before Apply Changes.
inline void addRowsOverMonthEndsRows()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QList<int>>("clicks");
    const QStringList tuesdays{"2:2026-01-20..2026-04-07", "2:2026-01-27..2026-05-05"};
    const QStringList sundays{"7:2026-01-04..2026-03-29", "7:2026-01-18..2026-04-26"};
    const QList<int> thursday5{5};
    // With the stored Sundays 1 and 8, one run over the month's first day.
    const QList<int> firstWeek{2, 3, 4, 5, 6, 7};
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"}) {
        QTest::newRow(zone + ": Tuesdays over the last day, the shorter first") << zone << tuesdays << thursday5;
        QTest::newRow(zone + ": Tuesdays over the last day, the longer first")
            << zone << QStringList{tuesdays[1], tuesdays[0]} << thursday5;
        QTest::newRow(zone + ": Sundays over the first day, the earlier first") << zone << sundays << firstWeek;
        QTest::newRow(zone + ": Sundays over the first day, the later first")
            << zone << QStringList{sundays[1], sundays[0]} << firstWeek;
        QTest::newRow(zone + ": one row over both ends") << zone << QStringList{"2:2026-01-20..2026-05-05"}
                                                         << thursday5;
    }
}

// The employee's stored dated shift rows of one shift, sorted.
inline QStringList storedShiftRows(const std::string &employeeId, int shiftId)
{
    std::vector<EmployeeShift> rows;
    ShiftManager::getDatedShiftAssignments(employeeId, &rows, makeTm(2000, 1, 1), makeTm(2040, 1, 1), false);
    QStringList texts;
    for (const EmployeeShift &row : rows) {
        if (row.ShiftID == shiftId)
            texts << rowText(row);
    }
    texts.sort();
    return texts;
}

inline QStringList storedAbsenceRows(const std::string &employeeId, int kindId)
{
    std::vector<EmployeeException> rows;
    ExceptionManager::getExceptionAssignments(employeeId, &rows, makeTm(2000, 1, 1), makeTm(2040, 1, 1));
    QStringList texts;
    for (const EmployeeException &row : rows) {
        if (row.ExceptionID == kindId)
            texts << rowText(row);
    }
    texts.sort();
    return texts;
}

inline CalendarWidget *calendarOf(QDialog *dialog)
{
    auto *calendar = dialog->findChild<CalendarWidget *>();
    if (!calendar)
        qFatal("no calendar");
    return calendar;
}

inline QPushButton *buttonOf(QDialog *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    if (!button)
        qFatal("no button %s", name);
    return button;
}

// The days of the shown month coloured dark green and gray.
inline QList<int> daysColoured(CalendarWidget *calendar, Qt::GlobalColor color)
{
    QList<int> days;
    QAbstractItemModel *model = calendar->dayView()->model();
    for (int row = 1; row <= 6; ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (cell.data(Qt::BackgroundRole).value<QBrush>().color() == QColor(color))
                days << cell.data().toInt();
        }
    }
    std::sort(days.begin(), days.end());
    return days;
}

// Toggles each day with one click.
inline void clickDays(CalendarWidget *calendar, const QList<int> &days)
{
    for (const int day : days) {
        const QString name = QString::number(day);
        dragOnCalendar(calendar, name, name);
    }
}

// Opens the calendar Dialog of employee on March 2026, clicks each day and
// presses Apply Changes; gives the message line's text afterwards.
template <typename Dialog>
QString applyMarchClicks(const Employee &employee, const QList<int> &clicks)
{
    auto dialog = std::make_unique<Dialog>(nullptr, employee);
    CalendarWidget *calendar = calendarOf(dialog.get());
    calendar->setCurrentPage(2026, 3);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        return QStringLiteral("the dialog was not shown");
    clickDays(calendar, clicks);
    QTest::mouseClick(buttonOf(dialog.get(), "btApplyChanges"), Qt::LeftButton);
    return dialog->template findChild<QLabel *>("lblError")->text();
}

// Activates the dialog and clicks the name cell of the table's selected
// row (scrolled into view), as a user gives the table the focus without
// changing its row; returns that row, -1 when the focus did not move.
inline int focusTableOnItsRow(QDialog *dialog, QTableView *table)
{
    const int shown = table->selectionModel()->selectedRows().first().row();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return -1;
    const QModelIndex name = table->model()->index(shown, 1);
    table->scrollTo(name);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(name).center());
    return QApplication::focusWidget() == table ? shown : -1;
}

// Moves the focused table's current row off shown by one key (Down from the
// first row, else Up), answering Yes to the unsaved-marks question, and
// lets the posted work run (deferred deletions included). Returns the name
// of the row moved to; questions gets the number asked.
inline QString moveRowByKeySavingMarks(QTableView *table, int shown, int *questions)
{
    const int target = shown == 0 ? 1 : shown - 1;
    const QString name = table->model()->index(target, 1).data().toString();
    QuestionScript save({true});
    QTest::keyClick(QApplication::focusWidget(), shown == 0 ? Qt::Key_Down : Qt::Key_Up);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    *questions = int(save.requests().size());
    return name;
}

// The ways the marks of the shown page reach the store: the Apply Changes
// button, or Yes to the unsaved-marks question after a click on a day of
// the next month, or after moving the table's row to otherRow by mouse or
// by key. Returns the number of questions asked, -1 when the table did not
// take the focus.
inline QStringList marksStoringPaths()
{
    return {"Apply Changes", "next month", "row by mouse", "row by key"};
}

inline int storeMarksBy(const QString &path, QDialog *dialog, QTableView *table, const QString &otherRow)
{
    if (path == "Apply Changes") {
        QTest::mouseClick(buttonOf(dialog, "btApplyChanges"), Qt::LeftButton);
        return 0;
    }
    if (path == "row by key") {
        const int shown = focusTableOnItsRow(dialog, table);
        if (shown < 0)
            return -1;
        int questions = 0;
        moveRowByKeySavingMarks(table, shown, &questions);
        return questions;
    }
    QuestionScript save({true});
    if (path == "next month") {
        dragOnCalendar(calendarOf(dialog), "n3", "n3");
    } else {
        const QModelIndexList found =
            table->model()->match(table->model()->index(0, 1), Qt::DisplayRole, otherRow, 1, Qt::MatchExactly);
        if (found.isEmpty())
            qFatal("no row %s", qPrintable(otherRow));
        table->scrollTo(found.first());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(found.first()).center());
    }
    QCoreApplication::processEvents();
    return int(save.requests().size());
}

// The rows of a table for a gray day stored for the shown shift or kind:
// each way of storing the marks (paths), with the gray day's row on that
// day alone or a weekly row that also holds other days, in UTC, a zone
// east and one west. Columns: zone, path, weekly.
inline void addGrayStoredDayRows(const QStringList &paths)
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("weekly");
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"}) {
        for (const QString &path : paths) {
            QTest::newRow(zone + ", " + path.toUtf8() + ": single days") << zone << path << false;
            QTest::newRow(zone + ", " + path.toUtf8() + ": weekly row") << zone << path << true;
        }
    }
}

// The zones alone: UTC, a zone east and one west.
inline void addZoneRows()
{
    QTest::addColumn<QByteArray>("zone");
    for (const QByteArray zone : {"UTC", "Asia/Tokyo", "America/Denver"})
        QTest::newRow(zone) << zone;
}

// The rows of a table for Apply Changes over another program's write: the
// calendar shows July of a Monday row from 5 May to 28 July 2025, and the
// other program deletes the row, shortens it to June or stores another
// shift or kind on Tuesday 15 July, in UTC, a zone east and one west.
// Columns: zone, meanwhile ("deleted", "shortened", "other"), the shown
// shift's or kind's rows after, the other's rows after, and the days shown
// green and gray afterwards. Returns the zones for rows of the caller's own.
inline QList<QByteArray> addAnotherProgramsWriteRows()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("otherRows");
    QTest::addColumn<QList<int>>("green");
    QTest::addColumn<QList<int>>("gray");

    const QList<QByteArray> zones{"UTC", "Asia/Kolkata", "America/Denver"};
    for (const QByteArray &zone : zones) {
        QTest::newRow(zone + ": row deleted") << zone << "deleted" << QStringList() << QStringList() << QList<int>()
                                              << QList<int>();
        QTest::newRow(zone + ": row shortened to June")
            << zone << "shortened" << QStringList{"1:2025-05-05..2025-06-30"} << QStringList() << QList<int>()
            << QList<int>();
        QTest::newRow(zone + ": another one on the 15th")
            << zone << "other" << QStringList{"1:2025-05-05..2025-07-28"} << QStringList{"2:2025-07-15..2025-07-15"}
            << QList<int>{7, 14, 21, 28} << QList<int>{15};
    }
    return zones;
}
