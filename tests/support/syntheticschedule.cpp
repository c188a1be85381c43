/*
 * Writes the schedule side of the synthetic company: a day and a night shift built as the shift
 * editor would, optional rounding rules, a Training absence kind beside the default ones, and
 * per-employee shift assignments and monthly absences. writeSchedules drives the whole process.
 * For each employee, in staff order, it draws the night-shift choice and then five draws per month
 * for absences, all from one engine. AssignmentWriter converts each row's times to UTC and inserts
 * it through statements prepared on first use. The absent days go back in StaffSchedule, so the
 * event writer leaves them out.
 */
#include "syntheticschedule.h"

#include <array>
#include <memory>
#include <stdexcept>

#include <QDateTime>
#include <QTime>

#include <soci/soci.h>

#include "core/employeeexception.h"
#include "core/employeeshift.h"
#include "core/eventtype.h"
#include "core/exception.h"
#include "core/roundingrule.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "storage/defaultrows.h"
#include "storage/shiftstorage.h"
#include "storage/typeconversions.h"
#include "storage/weekdaymoves.h"
#include "syntheticcompany.h"
#include "syntheticdraw.h"

namespace {

// Registration windows reach this far beyond the working hours.
constexpr int windowMarginMinutes = 120;
constexpr int minutesPerDay = 24 * 60;

// The kinds every database holds (see initDefaultRows).
constexpr int holidayKind = 1;
// These IDs must match the rows that initDefaultRows writes; they are not read back from the
// database.
constexpr int vacationKind = 2;
constexpr int sickKind = 3;

// Only what an assignment row needs from a kind: its ID and its name.
struct AbsenceKind
{
    int id = 0;
    std::string name;
};

// Whole minutes since midnight; seconds are dropped.
int minutesOf(const QTime &time)
{
    return QTime(0, 0).secsTo(time) / 60;
}

tm at(const QDate &date, const QTime &time)
{
    // A local date and time as a tm, before any conversion to UTC.
    return qDateTimeToTm(QDateTime(date, time));
}

tm startOfDay(const QDate &date)
{
    return at(date, QTime(0, 0));
}

tm endOfDay(const QDate &date)
{
    // 23:59:59 closes a range so it takes in the whole last day.
    return at(date, QTime(23, 59, 59));
}

// The shift editor puts every time on the day of editing; only the time of
// day counts, and an end before the start runs over midnight.
Shift makeShift(const std::string &name, const QDate &editingDay, const QTime &start, int workMinutes)
{
    // QTime::addSecs wraps at midnight. A night shift from 22:00 for 540 minutes ends at 07:00 on
    // the same editing day, so its end lies before its start.
    const QTime end = start.addSecs(workMinutes * 60);
    Shift shift;
    shift.Name = name;
    shift.Start = at(editingDay, start);
    shift.End = at(editingDay, end);
    // Windows reach 120 minutes to either side. The day shift 08:00-17:00 accepts 06:00 to 19:00,
    // and the night shift 22:00-07:00 accepts 20:00 to 09:00.
    shift.Min = at(editingDay, start.addSecs(-windowMarginMinutes * 60));
    shift.Max = at(editingDay, end.addSecs(windowMarginMinutes * 60));
    shift.BreakDeduction = 30;
    // The break threshold is stored as the time of day 06:00 on the editing day.
    shift.MinOfBreak = at(editingDay, QTime(6, 0));
    shift.RoundTo = 15;
    shift.RoundDownIn = 7;
    shift.RoundDownOut = 7;
    return shift;
}

RoundingRule makeRule(const QDate &editingDay, const QTime &from, const QTime &to, const QTime &rounded, int type)
{
    RoundingRule rule;
    rule.FromTime = at(editingDay, from);
    rule.ToTime = at(editingDay, to);
    rule.Rounded = at(editingDay, rounded);
    rule.ShiftType = type;
    return rule;
}

void addRulesAroundHours(Shift &shift, const QDate &editingDay, const QTime &start, int workMinutes)
{
    const QTime end = start.addSecs(workMinutes * 60);
    // For the default day shift, arrivals from 07:30 to 08:05 round to 08:00, and leaves from
    // 16:55 to 17:30 round to 17:00.
    shift.addRoundingRules({
        makeRule(editingDay, start.addSecs(-30 * 60), start.addSecs(5 * 60), start, VKR_EVENT_IN),
        makeRule(editingDay, end.addSecs(-5 * 60), end.addSecs(30 * 60), end, VKR_EVENT_OUT),
    });
}

// As insertException writes a kind: Paid as it stands.
AbsenceKind writeAbsenceKind(soci::session &sql, const Exception &kind)
{
    // The whole kind is bound with one soci::use, so its type conversion supplies every named
    // value.
    sql << "insert into Exceptions(Name, Paid, PaidCoefficient, WorkCoefficient, "
           "IsOvertimePaid, IsOvertimeWork)  values(:Name, :Paid, :PaidCoefficient, "
           ":WorkCoefficient, :IsOvertimePaid, :IsOvertimeWork)",
        soci::use(kind);
    long long id = 0;
    // The new kind's ID comes from the session's last insert. Without an ID the function throws,
    // which leaves the caller's transaction uncommitted.
    if (!sql.get_last_insert_id("Exceptions", id))
        throw std::runtime_error("no ID for the new absence kind");
    return {int(id), kind.Name};
}

// The rows of both assignment tables as insertEmployeeShifts and
// insertEmployeeExceptions store them: UTC times and the weekday of the UTC
// FromDate, each row moved by its own FromDate. Each insert is prepared on
// its first row: SOCI's SQLite backend crashes when a statement with bound
// values is destroyed without ever having run (absences without shifts).
class AssignmentWriter
{
public:
    // Holds the session by reference, so the writer must not outlive it.
    explicit AssignmentWriter(soci::session &sql)
        : m_sql(sql)
    {
    }

    void write(const EmployeeShift &row)
    {
        // The row is copied into the member the statement is bound to. Only the copy's times go to
        // UTC, while moveDayOfWeek is given the local FromDate.
        m_shiftRow = row;
        m_shiftRow.FromDate = toUtcTm(row.FromDate);
        m_shiftRow.ToDate = toUtcTm(row.ToDate);
        m_shiftRow.StartShift = toUtcTm(row.StartShift);
        m_shiftRow.EndShift = toUtcTm(row.EndShift);
        moveDayOfWeek(m_shiftRow, row.FromDate);
        // Prepared on the first shift row. Later rows reuse the statement, which reads m_shiftRow
        // afresh at each execute.
        if (!m_shiftInsert)
            m_shiftInsert = std::make_unique<soci::statement>(
                (m_sql.prepare << "insert into EmployeeShift(EmployeeID, ShiftID, FromDate, ToDate, "
                                  "DayOfWeek, Enabled, IsDefault, ShiftName, EmployeeName, StartShift, "
                                  "EndShift, DepartmentName) values(:EmployeeID, :ShiftID, :FromDate, "
                                  ":ToDate, :DayOfWeek, :Enabled, :IsDefault, :ShiftName, :EmployeeName, "
                                  ":StartShift, :EndShift, :DepartmentName)",
                 soci::use(m_shiftRow)));
        m_shiftInsert->execute(true);
    }

    void write(const EmployeeException &row)
    {
        m_absenceRow = row;
        m_absenceRow.FromDate = toUtcTm(row.FromDate);
        m_absenceRow.ToDate = toUtcTm(row.ToDate);
        moveDayOfWeek(m_absenceRow, row.FromDate);
        if (!m_absenceInsert)
            m_absenceInsert = std::make_unique<soci::statement>(
                (m_sql.prepare << "insert into EmployeeException(EmployeeID, ExceptionID, FromDate, "
                                  "ToDate, DayOfWeek, ExceptionName, EmployeeName, DepartmentName) "
                                  "values(:EmployeeID, :ExceptionID, :FromDate, :ToDate, :DayOfWeek, "
                                  ":ExceptionName, :EmployeeName, :DepartmentName)",
                 soci::use(m_absenceRow)));
        m_absenceInsert->execute(true);
        // Only absence rows are counted, not shift rows.
        ++m_absenceRows;
    }

    long long absenceRows() const { return m_absenceRows; }

private:
    soci::session &m_sql;
    EmployeeShift m_shiftRow;
    EmployeeException m_absenceRow;
    // Both stay null until the first row of their kind arrives.
    std::unique_ptr<soci::statement> m_shiftInsert;
    std::unique_ptr<soci::statement> m_absenceInsert;
    long long m_absenceRows = 0;
};

// Dated rows Monday to Friday over the period, as the shift assignment page
// builds them, and the default weekly rows of the employee editor.
void assignShift(AssignmentWriter &writer, const SyntheticCompanyOptions &options, const StaffMember &member,
                 const Shift &shift, int shiftId)
{
    EmployeeShift row;
    row.EmployeeID = member.id;
    row.ShiftID = shiftId;
    row.ShiftName = shift.Name;
    row.EmployeeName = member.name;
    row.DepartmentName = member.deptName;
    // The shift's times lie on the editing day; write converts them to UTC.
    row.StartShift = shift.Start;
    row.EndShift = shift.End;
    // For each weekday from Monday to Friday two rows are written, ten per employee. The first is
    // a dated, enabled row from firstDay 00:00 to lastDay 23:59:59. The second is a disabled
    // default row dated firstDay alone.
    for (int weekday = 1; weekday <= 5; ++weekday) {
        row.DayOfWeek = weekday;
        row.FromDate = startOfDay(options.firstDay);
        row.ToDate = endOfDay(options.lastDay);
        row.Enabled = 1;
        row.IsDefault = 0;
        writer.write(row);
        row.FromDate = startOfDay(options.firstDay);
        row.ToDate = row.FromDate;
        row.Enabled = 0;
        row.IsDefault = 1;
        writer.write(row);
    }
}

EmployeeException absenceRow(const StaffMember &member, const AbsenceKind &kind, const QDate &from,
                             const QDate &to, int weekday)
{
    EmployeeException row;
    row.EmployeeID = member.id;
    row.ExceptionID = kind.id;
    row.FromDate = startOfDay(from);
    // The range runs from midnight of from to 23:59:59 of to.
    row.ToDate = endOfDay(to);
    row.DayOfWeek = weekday;
    row.ExceptionName = kind.name;
    row.EmployeeName = member.name;
    row.DepartmentName = member.deptName;
    return row;
}

// The draws are made for every month, whether or not its absences fall in
// the period, so each month's absences depend on the seed alone.
void assignAbsences(AssignmentWriter &writer, const SyntheticCompanyOptions &options, const StaffMember &member,
                    const std::vector<AbsenceKind> &kinds, Draw &draw, StaffSchedule &schedule)
{
    // Months run from the one holding firstDay to the one holding lastDay. Each month takes five
    // draws in a fixed order.
    const QDate firstMonth(options.firstDay.year(), options.firstDay.month(), 1);
    for (QDate month = firstMonth; month <= options.lastDay; month = month.addMonths(1)) {
        const bool vacation = draw.below(100) < options.vacationPercent;
        const bool shortAbsence = draw.below(100) < options.shortAbsencePercent;
        const int shortStart = 20 + draw.below(7);
        const int shortDays = 1 + draw.below(3);
        // Index 1 to size - 1 skips Vacation at the front. With the four kinds, it picks Holiday,
        // Sickly or Training.
        const AbsenceKind &shortKind = kinds[std::size_t(draw.below(int(kinds.size()) - 1)) + 1];

        if (vacation) {
            // Twelve days from the first Monday: longer than a week, so one
            // row per weekday spans them all. It ends by the 18th.
            QDate monday = month;
            // The first Monday is day 1 to 7, so last, eleven days later, falls on day 12 to 18.
            while (monday.dayOfWeek() != 1)
                monday = monday.addDays(1);
            const QDate last = monday.addDays(11);
            // All twelve days must lie in the period, or nothing is written. For January 2024,
            // whose 1st is a Monday, this gives five rows covering January 1 to 12 and ten
            // weekdays marked absent.
            if (monday >= options.firstDay && last <= options.lastDay) {
                for (int weekday = 1; weekday <= 5; ++weekday)
                    writer.write(absenceRow(member, kinds.front(), monday, last, weekday));
                for (QDate day = monday; day <= last; day = day.addDays(1)) {
                    if (day.dayOfWeek() <= 5)
                        schedule.absentDays.insert(day);
                }
            }
        }
        if (shortAbsence) {
            // Shorter than a week: one row per day. It stays in its month,
            // clear of the vacation.
            int left = shortDays;
            // Counts working days from day 20 to 26, skipping weekends and stopping at the month's
            // end. In January 2024, with start 20 and two days, the 20th and 21st are a weekend,
            // so the absence falls on the 22nd and 23rd.
            for (QDate day(month.year(), month.month(), shortStart); left > 0 && day.month() == month.month();
                 day = day.addDays(1)) {
                if (day.dayOfWeek() > 5)
                    continue;
                --left;
                // Days outside the period still use up the count but are neither written nor
                // marked.
                if (day < options.firstDay || day > options.lastDay)
                    continue;
                // One row per day, carrying that day's own weekday.
                writer.write(absenceRow(member, shortKind, day, day, day.dayOfWeek()));
                schedule.absentDays.insert(day);
            }
        }
    }
}

} // namespace

void checkScheduleOptions(const SyntheticCompanyOptions &options)
{
    const auto isPercent = [](int value) { return value >= 0 && value <= 100; };
    // The percentages are checked even when their features are off.
    if (!isPercent(options.nightShiftPercent) || !isPercent(options.vacationPercent)
        || !isPercent(options.shortAbsencePercent))
        throw std::invalid_argument("nightShiftPercent, vacationPercent and shortAbsencePercent must be 0 to 100");
    if (options.roundingRules && !options.shifts)
        throw std::invalid_argument("rounding rules need shifts");
    if (!options.shifts)
        return;
    // With a jitter at or above the 120-minute margin, an arrival could fall outside the
    // registration window.
    if (options.jitterMinutes >= windowMarginMinutes)
        throw std::invalid_argument("the jitter must stay within the registration windows");
    const int dayStart = minutesOf(options.dayStart);
    // With the defaults, 480 - 120 = 360 is not negative, and 480 + 540 + 120 = 1140 is below
    // 1440.
    if (dayStart - windowMarginMinutes < 0 || dayStart + options.workMinutes + windowMarginMinutes >= minutesPerDay)
        throw std::invalid_argument("the day shift's registration window must stay within the day");
    if (!options.nightStart.isValid())
        throw std::invalid_argument("the night shift needs a start");
    const int nightStart = minutesOf(options.nightStart);
    // nightEnd is in minutes after the following midnight. With the defaults it is 1320 + 540 -
    // 1440 = 420, which is 07:00. Both jittered ends must stay on their own side of midnight.
    const int nightEnd = nightStart + options.workMinutes - minutesPerDay;
    if (nightStart + options.jitterMinutes >= minutesPerDay || nightEnd - options.jitterMinutes <= 0)
        throw std::invalid_argument("the night shift must start before midnight and end after it");
    // With the defaults, 540 + 240 = 780 minutes, less than a day.
    if (options.workMinutes + 2 * windowMarginMinutes >= minutesPerDay)
        throw std::invalid_argument("the night shift's registration window must be shorter than a day");
}

void writeDefaultAbsenceKinds(const SyntheticCompanyOptions &options)
{
    // The default rows are written only with absences, and the fixed kind IDs rely on them.
    if (options.absences)
        initDefaultRows();
}

std::vector<StaffSchedule> writeSchedules(soci::session &sql, const SyntheticCompanyOptions &options,
                                          const std::vector<StaffMember> &staff, Draw &draw,
                                          SyntheticCompany &company)
{
    // One default schedule per staff member, in the same order. When both features are off the
    // schedules come back untouched: no absent days and nobody on nights.
    std::vector<StaffSchedule> schedules(staff.size());
    if (!options.shifts && !options.absences)
        return schedules;

    const QDate editingDay = options.firstDay;
    // Both shifts are built even with absences alone, but they are only written and assigned when
    // shifts are on.
    Shift dayShift = makeShift("Day", editingDay, options.dayStart, options.workMinutes);
    Shift nightShift = makeShift("Night", editingDay, options.nightStart, options.workMinutes);
    if (options.shifts) {
        if (options.roundingRules) {
            addRulesAroundHours(dayShift, editingDay, options.dayStart, options.workMinutes);
            addRulesAroundHours(nightShift, editingDay, options.nightStart, options.workMinutes);
        }
        // The IDs returned by insertShiftOn go into company and into every assignment row.
        company.dayShiftId = insertShiftOn(sql, dayShift);
        company.nightShiftId = insertShiftOn(sql, nightShift);
    }

    // Vacation first; the others share the short absences.
    std::vector<AbsenceKind> kinds;
    if (options.absences) {
        Exception training;
        training.Name = "Training";
        // Paid is the time 04:00 on the editing day, standing for the 4 paid hours.
        training.Paid = at(editingDay, QTime(4, 0));
        training.PaidCoefficient = 1.5;
        kinds = {{vacationKind, "Vacation"}, {holidayKind, "Holiday"}, {sickKind, "Sickly"},
                 writeAbsenceKind(sql, training)};
    }

    // One writer serves all employees, so each insert is prepared at most once.
    AssignmentWriter writer(sql);
    for (std::size_t i = 0; i < staff.size(); ++i) {
        StaffSchedule &schedule = schedules[i];
        if (options.shifts) {
            // The night draw, taken only with shifts, comes before that employee's absence draws;
            // both come from the schedule engine.
            schedule.nightShift = draw.below(100) < options.nightShiftPercent;
            if (schedule.nightShift) {
                assignShift(writer, options, staff[i], nightShift, company.nightShiftId);
                company.nightShiftEmployeeIds.push_back(staff[i].id);
            } else {
                assignShift(writer, options, staff[i], dayShift, company.dayShiftId);
            }
        }
        if (options.absences)
            assignAbsences(writer, options, staff[i], kinds, draw, schedule);
    }
    // Only absence rows; shift rows are not included in this count.
    company.absenceRowCount = writer.absenceRows();
    return schedules;
}
