#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QByteArray>
#include <QDate>
#include <QItemSelectionModel>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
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
#include "widgetlookup.h"

// Shifts, rules and assignments stored the way the editors store them, and
// small handles on the schedule widgets, for the schedule page tests.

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

// The shifts of the default-row tests, by name: Night 22:00-04:00, Early
// 05:00-13:00, Day 14:00-18:00, Evening 16:00-00:00 and Late 00:00-02:00,
// none meeting another.
inline std::map<QString, Shift> storeShiftsApart()
{
    const std::pair<const char *, const char *> hoursOf[] = {{"Night", "22:00-04:00"},
                                                             {"Early", "05:00-13:00"},
                                                             {"Day", "14:00-18:00"},
                                                             {"Evening", "16:00-00:00"},
                                                             {"Late", "00:00-02:00"}};
    std::map<QString, Shift> shifts;
    for (const auto &[name, hours] : hoursOf)
        shifts[name] = storeShiftOfHours(name, hours);
    return shifts;
}

// Gives a stored shift the hours "HH:mm-HH:mm" as the shift editor saves
// them, its assignment rows' copies included.
inline void changeShiftHours(Shift &shift, const QString &hours)
{
    shift.Start = qTimeToTodayTm(QTime::fromString(hours.section('-', 0, 0), "HH:mm"));
    shift.End = qTimeToTodayTm(QTime::fromString(hours.section('-', 1, 1), "HH:mm"));
    ShiftManager::updateShift(shift);
}

// Rows of the Apply Default Shifts tables (columns zone, defaults, edited,
// conflict): E1's default weekly rows of storeShiftsApart ("shift
// weekday"), the hours one shift then gets ("shift HH:mm-HH:mm"), and
// whether the defaults then collide with each other.
inline void addDefaultsMeetingRows(const QByteArray &zone)
{
    const auto row = [&](const char *name) -> QTestData & {
        return QTest::newRow((zone + ": " + name).constData()) << zone;
    };
    row("Monday's night edited to run into Tuesday's early")
        << QStringList{"Night 1", "Early 2"} << "Night 22:00-06:00" << true;
    row("Sunday's night edited to run into Monday's early")
        << QStringList{"Early 1", "Night 7"} << "Night 22:00-06:00" << true;
    row("Monday's day shift edited onto its early shift") << QStringList{"Early 1", "Day 1"} << "Day 12:00-18:00"
                                                          << true;
    row("Monday's late shift edited to start with its evening shift")
        << QStringList{"Evening 1", "Late 1"} << "Late 16:00-02:00" << true;
    row("control: the night still ends when Tuesday's early starts")
        << QStringList{"Night 1", "Early 2"} << "Night 22:00-05:00" << false;
    row("control: evening and late touching at 00:00") << QStringList{"Evening 1", "Late 1"}
                                                        << "Evening 17:00-00:00" << false;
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

// Default weekly rows written "shift weekday" or "shift weekday employee"
// (E1 when left out), of shifts by name.
inline void storeDefaultRows(const std::map<QString, Shift> &shifts, const QStringList &specs)
{
    std::vector<EmployeeShift> rows;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(' ');
        const QDate someDay(2025, 1, 1);
        rows.push_back(shiftRowOf(shifts.at(parts[0]), parts.value(2, "E1").toStdString(), parts[1].toInt(), someDay,
                                  someDay, 0));
    }
    ShiftManager::assignShifts(rows);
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
