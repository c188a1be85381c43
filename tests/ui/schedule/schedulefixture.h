#pragma once

#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QDate>
#include <QItemSelectionModel>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QTime>

#include "core/employeeshift.h"
#include "core/roundingrule.h"
#include "core/shift.h"
#include "codeof.h"
#include "rawsql.h"
#include "services/shiftmanager.h"
#include "tmfields.h"
#include "ui/common/messagebox.h"
#include "ui/schedule/todaytm.h"

// Shifts, rules and assignments stored the way the editors store them, and
// small handles on the schedule widgets, for the schedule page tests.

template <class T>
T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

inline Shift makeShift(const std::string &name, QTime start, QTime end, QTime min, QTime max)
{
    Shift shift;
    shift.Name = name;
    shift.Start = qTimeToTodayTm(start);
    shift.End = qTimeToTodayTm(end);
    shift.Min = qTimeToTodayTm(min);
    shift.Max = qTimeToTodayTm(max);
    shift.MinOfBreak = qTimeToTodayTm(QTime(4, 0));
    return shift;
}

inline RoundingRule makeRule(int shiftType, QTime from, QTime to, QTime rounded)
{
    RoundingRule rule;
    rule.ShiftType = shiftType;
    rule.FromTime = qTimeToTodayTm(from);
    rule.ToTime = qTimeToTodayTm(to);
    rule.Rounded = qTimeToTodayTm(rounded);
    return rule;
}

// The stored shift as the shifts page hands it on: read back, without rules.
inline Shift storeShift(Shift shift, const std::vector<RoundingRule> &rules = {})
{
    shift.addRoundingRules(rules);
    ShiftManager::addShift(&shift);
    Shift stored;
    ShiftManager::getShift(shift.ID, &stored);
    return stored;
}

// A shift "HH:mm-HH:mm" stored under name, its registration window an hour
// wider on each side.
inline Shift storeShiftOfHours(const std::string &name, const QString &hours)
{
    const QTime start = QTime::fromString(hours.section('-', 0, 0), "HH:mm");
    const QTime end = QTime::fromString(hours.section('-', 1, 1), "HH:mm");
    return storeShift(makeShift(name, start, end, start.addSecs(-3600), end.addSecs(3600)));
}

inline void storeEmployee(const std::string &employeeId)
{
    execSql("insert into Employees(EmployeeID, FirstName, LastName, IsActive) values('" + employeeId
            + "', 'First', 'Last', 1)");
}

// A row of the shift for the weekday over first..last; enabled 0 makes a
// default weekly row.
inline EmployeeShift shiftRowOf(const Shift &shift, const std::string &employeeId, int weekday, QDate first,
                                QDate last, int enabled = 1)
{
    EmployeeShift row;
    row.EmployeeID = employeeId;
    row.ShiftID = shift.ID;
    row.FromDate = makeTm(first.year(), first.month(), first.day());
    row.ToDate = makeTm(last.year(), last.month(), last.day(), 23, 59, 59);
    row.DayOfWeek = weekday;
    row.Enabled = enabled;
    row.IsDefault = enabled ? 0 : 1;
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    row.ShiftName = shift.Name;
    return row;
}

// Mondays of June 2025 for the shift; enabled 0 makes a default weekly row.
inline EmployeeShift assignmentOf(const Shift &shift, const std::string &employeeId, int enabled = 1)
{
    return shiftRowOf(shift, employeeId, 1, QDate(2025, 6, 2), QDate(2025, 6, 30), enabled);
}

// The EmployeeShift table as stored, every row and column the dialogs write.
inline QString shiftTableAsStored()
{
    return QString::fromStdString(
        textOf("select group_concat(r, ';') from (select EmployeeID || ' ' || ShiftID || ' ' || DayOfWeek || ' ' "
               "|| FromDate || ' ' || ToDate || ' ' || Enabled || ' ' || IsDefault || ' ' || StartShift || ' ' "
               "|| EndShift as r from EmployeeShift order by r)"));
}

inline std::string idText(int id)
{
    return std::to_string(id);
}

// A time as the tables show it under the default language.
inline QString shownTime(QTime time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mm:ss AP"));
}

// Selects the table rows whose first column reads one of texts (whole rows).
inline void selectRows(QTableView *table, const QStringList &texts, int column = 0)
{
    table->clearSelection();
    QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (texts.contains(model->index(row, column).data().toString()))
            table->selectionModel()->select(model->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Answers the questions of showQuestionBox in order while it lives and
// records every box; a question beyond the script is answered No.
class QuestionScript
{
public:
    explicit QuestionScript(QList<bool> answers = {})
        : m_answers(std::move(answers))
    {
        setMessageBoxAnswerFunction([this](const MessageBoxRequest &request) {
            m_requests.append(request);
            return m_answers.isEmpty() ? false : m_answers.takeFirst();
        });
    }
    ~QuestionScript() { setMessageBoxAnswerFunction({}); }

    void setAnswers(QList<bool> answers) { m_answers = std::move(answers); }
    const QList<MessageBoxRequest> &requests() const { return m_requests; }
    QStringList titles() const
    {
        QStringList titles;
        for (const MessageBoxRequest &request : m_requests)
            titles << request.title;
        return titles;
    }

private:
    QList<bool> m_answers;
    QList<MessageBoxRequest> m_requests;
};
