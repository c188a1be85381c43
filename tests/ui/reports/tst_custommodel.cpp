/*
 * Tests CustomModel, a table model whose headers, column count and cell text depend on the report
 * kind given to its constructor. Each test builds a model in one of three ways: over an in-memory
 * attendance or working-hour report, through a kind-specific setter called after construction, or
 * for kind 0, where the model fetches and optionally sorts employee status rows from the report
 * service while it is being built. init gives every test a fresh TestDatabase, and cleanup drops
 * it and resets the shared usingShift flag under the settings mutex, so stored rows and flag
 * changes never reach the next test. Data-driven tests pair each _data slot with its body through
 * QFETCH.
 */
#include <memory>
#include <string>
#include <vector>

#include <QMutexLocker>
#include <QStandardItemModel>
#include <QTest>

#include "core/employeeshift.h"
#include "core/timehelpers.h"
#include "core/employeestatus.h"
#include "core/settings.h"
#include "reportfixture.h"
#include "services/attendancereportrow.h"
#include "services/datainterfaces.h"
#include "testdatabase.h"
#include "tmfields.h"
#include "ui/reports/custommodel.h"
#include "ui/reports/reportkind.h"
#include "ui/reports/statussort.h"

// Registers AttendanceReportRow as a metatype so attendanceCells_data can use it as a QTest column
// and attendanceCells can read it back with QFETCH.
Q_DECLARE_METATYPE(AttendanceReportRow)

namespace {

// Collects the display-role text of every column in one row, left to right, so a whole row can be
// compared in one QCOMPARE.
QStringList rowTexts(const QAbstractItemModel &model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

// Collects the display-role text of one column from top to bottom, for checking sort order down
// the ID or status column.
QStringList columnTexts(const QAbstractItemModel &model, int column)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

// Lists the employee IDs in vector order, to compare with a model's ID column.
QStringList idsOf(const std::vector<EmployeeStatus> &rows)
{
    QStringList ids;
    for (const EmployeeStatus &row : rows)
        ids << QString::fromStdString(row.EmployeeID);
    return ids;
}

// A kind-1 model over one attendance row.
std::unique_ptr<CustomModel> attendanceModel(const AttendanceReportRow &row)
{
    AttendanceReport report;
    report.Rows.push_back(row);
    // Sort choice -1 is passed, and only the attendance report is supplied; the working-hour
    // pointer is null.
    return std::make_unique<CustomModel>(nullptr, -1, REPORT_EMPLOYEE_ATTENDANCE, &report, nullptr);
}

// Supplies empty attendance and working-hour inputs, so header tests and setter tests start with
// no rows of their own.
std::unique_ptr<CustomModel> modelOfKind(int kind)
{
    AttendanceReport none;
    std::vector<WorkingHourReport> noReports;
    return std::make_unique<CustomModel>(nullptr, -1, kind, &none, &noReports);
}

} // namespace

class CustomModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void headersPerKind_data();
    void headersPerKind();
    void statusCells_data();
    void statusCells();
    void attendanceCells_data();
    void attendanceCells();
    void attendanceStateFollowsUsingShift();
    void scheduleAndAbsenceCells();
    void defaultShiftWeekdays_data();
    void defaultShiftWeekdays();
    void incorrectEventCells_data();
    void incorrectEventCells();
    void shiftHoursInNameOrder();
    void workingHourCellsAreNull();
    void headerAndCellBounds();

    void exchangeOrderOfEqualKeys_data();
    void exchangeOrderOfEqualKeys();
    void statusFetchAndSorts_data();
    void statusFetchAndSorts();
    void resortShowsNewEvent();
    void failedFetchLeavesEmptyModel();

private:
    void storeSortFixture();

    // Created in init and reset in cleanup, so each test sees only the rows it stores itself.
    std::unique_ptr<TestDatabase> m_db;
};

void CustomModelTest::initTestCase()
{
    // Runs once before any test slot, so standalone mode holds for the whole run.
    setMode(APP_MODE_STANDALONE);
}

void CustomModelTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
}

void CustomModelTest::cleanup()
{
    // Dropping the database first and then clearing usingShift undoes what resortShowsNewEvent and
    // attendanceStateFollowsUsingShift change.
    m_db.reset();
    // usingShift is a global that the model reads when it builds cells, so it is written only
    // while the settings mutex is held.
    QMutexLocker lock(&settingsMutex());
    usingShift = false;
}

void CustomModelTest::headersPerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("headers");
    // Kind 0 lists a 1-based index column ahead of the employee's ID, full name, status and
    // date/time.
    QTest::newRow("status") << 0 << QStringList{"Index", "ID", "Full Name", "Status", "Date/Time"};
    // The two Date/Time pairs are check-in followed by check-out; column 11 holds the event type.
    QTest::newRow("attendance") << 1
                                << QStringList{"Date", "Time", "Date", "Time", "Exception", "Shift", "Break",
                                               "Attendance", "Exception Hrs", "Coefficient", "Paid",
                                               "Event Type", "Shift ID"};
    QTest::newRow("working hour") << 2
                                  << QStringList{"Employee", "Working Hours", "Exception Hours",
                                                 "Total Paid Hours", "Department Name"};
    // Kinds 3 to 8 start with the working-hour headers until a setter runs.
    QTest::newRow("schedule before its setter")
        << 3 << QStringList{"Employee", "Working Hours", "Exception Hours", "Total Paid Hours", "Department Name"};
}

void CustomModelTest::headersPerKind()
{
    QFETCH(int, kind);
    QFETCH(QStringList, headers);
    const auto model = modelOfKind(kind);
    QStringList shown;
    for (int section = 0; section < model->columnCount(); ++section)
        shown << model->headerData(section, Qt::Horizontal).toString();
    QCOMPARE(shown, headers);
}

// Event type 0 shows In and every other type shows Out. A time of exactly midnight, or an all-zero
// tm, shows "-" instead of a date. Times use a 12-hour clock, so 17:00:01 shows as 05:00:01 PM.
void CustomModelTest::statusCells_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<QDateTime>("eventTime");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("dateTime");
    QTest::newRow("in") << 0 << QDateTime(QDate(2023, 3, 6), QTime(9, 5, 7)) << "In" << "03/06/2023 09:05:07 AM";
    QTest::newRow("out") << 1 << QDateTime(QDate(2023, 3, 6), QTime(17, 0, 1)) << "Out" << "03/06/2023 05:00:01 PM";
    QTest::newRow("any other type is out") << 2 << QDateTime(QDate(2023, 3, 6), QTime(12, 0)) << "Out"
                                           << "03/06/2023 12:00:00 PM";
    QTest::newRow("exactly midnight") << 0 << QDateTime(QDate(2023, 3, 6), QTime(0, 0)) << "In" << "-";
    QTest::newRow("no event") << 0 << QDateTime() << "In" << "-";
}

void CustomModelTest::statusCells()
{
    QFETCH(int, eventType);
    QFETCH(QDateTime, eventTime);
    QFETCH(QString, status);
    QFETCH(QString, dateTime);
    // An invalid QDateTime becomes a zeroed tm, which the model shows as "-", the same as
    // midnight.
    const struct tm time = eventTime.isValid() ? qDateTimeToTm(eventTime) : tm{};
    // The one row comes through the report service like any other.
    struct OneStatus : ReportGenerator
    {
        EmployeeStatus row;
        // Ignores the requested id and returns the single fixed row, so only the formatting of
        // that row is under test.
        void getEmployeeStatusReport(const int &, std::vector<EmployeeStatus> *out) override { out->push_back(row); }
    } fixed;
    fixed.row = statusRow("E7", "Ada", "Lovelace", eventType, time);
    ScopedReportService scoped(&fixed);
    // With kind 0 and null report pointers, the model fills itself from the installed service
    // while it is being constructed.
    CustomModel model(nullptr, -1, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);
    // The index column counts from 1, and the full name joins the first and last names with a
    // space.
    QCOMPARE(rowTexts(model, 0), (QStringList{"1", "E7", "Ada Lovelace", status, dateTime}));
}

void CustomModelTest::attendanceCells_data()
{
    // Expected cells are QVariants so that a null cell, such as the times of a generated absence,
    // can be told apart from an empty string.
    QTest::addColumn<AttendanceReportRow>("row");
    QTest::addColumn<QVariantList>("cells");

    AttendanceReportRow pair;
    pair.setCheckIn(makeTm(2023, 3, 6, 8, 1, 2));
    pair.setCheckOut(makeTm(2023, 3, 6, 17, 3, 4));
    // Hour fields are stored in hundredths and shown with two decimals, truncated: 901.9 shows as
    // 9.01 and 851.2 as 8.51.
    pair.AttendanceHours = 901.9;
    pair.ShiftID = 4;
    pair.ShiftName = "Day";
    pair.BreakHours = 0.5;
    pair.PaidHours = 851.2;
    pair.IsValid = true;
    // The check-in date and time carry a leading space, the check-out cells do not. A valid,
    // unedited pair gives event type 0.
    QTest::newRow("valid pair with a shift")
        << pair
        << QVariantList{" 03/06/2023", " 08:01:02 AM", "03/06/2023", "05:03:04 PM", "", "Day", "0.50", "9.01",
                        "", "", "8.51", 0, "4"};

    AttendanceReportRow edited = pair;
    edited.IsEdited = true;
    edited.ExceptionName = "Training";
    edited.Coefficient = 1.5;
    // The same pair marked as edited gives event type 1 and shows its coefficient, 1.5 as 1.50.
    QTest::newRow("edited, with an absence kind")
        << edited
        << QVariantList{" 03/06/2023", " 08:01:02 AM", "03/06/2023", "05:03:04 PM", "Training", "Day", "0.50",
                        "9.01", "", "1.50", "8.51", 1, "4"};

    AttendanceReportRow absence;
    absence.setCheckIn(makeTm(2023, 3, 7, 0, 0, 0));
    absence.setCheckOut(makeTm(2023, 3, 7, 8, 0, 0));
    absence.IsGenerated = true;
    absence.IsValid = true;
    absence.ShiftName.clear();
    absence.ExceptionName = "Vacation";
    absence.ExceptionPaidHours = 800;
    absence.PaidHours = 800;
    // A generated absence shows null times, empty shift, break and attendance cells, exception
    // hours of 800 as 8.00, and coefficient 1.00 even though the row never sets one.
    QTest::newRow("absence day")
        << absence
        << QVariantList{" 03/07/2023", QVariant(), "03/07/2023", QVariant(), "Vacation", "", "", "", "8.00",
                        "1.00", "8.00", 0, "0"};

    AttendanceReportRow open;
    open.setCheckIn(makeTm(2023, 3, 8, 9, 0, 0));
    open.ShiftName = "Day";
    // With no check-out, both check-out cells show "-", the hours show 0.00, and the event type is
    // 3.
    QTest::newRow("no check-out, not valid")
        << open
        << QVariantList{" 03/08/2023", " 09:00:00 AM", "-", "-", "", "Day", "", "0.00", "", "", "0.00", 3, "0"};

    AttendanceReportRow long_ = pair;
    long_.setCheckOut(makeTm(2023, 3, 7, 8, 1, 3));
    // A check-out 24 hours and 1 second after check-in still gives event type 3, even though
    // IsValid is set.
    QTest::newRow("over 24 hours") << long_
                                   << QVariantList{" 03/06/2023", " 08:01:02 AM", "03/07/2023", "08:01:03 AM",
                                                   "", "Day", "0.50", "2400.01", "", "", "8.51", 3, "4"};
}

void CustomModelTest::attendanceCells()
{
    QFETCH(AttendanceReportRow, row);
    QFETCH(QVariantList, cells);
    // The pair's length sets AttendanceHours; keep the table's value.
    const auto model = attendanceModel(row);
    QCOMPARE(model->columnCount(), 13);
    for (int column = 0; column < 13; ++column) {
        if (column == 7)
            continue; // follows the pair's length, checked below
        const QVariant cell = model->data(model->index(0, column));
        // Null-ness is checked on its own, so an empty-string cell cannot pass where a null cell
        // is expected.
        QVERIFY2(cell == cells.at(column) && cell.isNull() == cells.at(column).isNull(),
                 qPrintable(QStringLiteral("column %1: %2").arg(column).arg(cell.toString())));
    }
    const QString expectedHours = cells.at(7).toString();
    const QString hours = model->data(model->index(0, 7)).toString();
    // An empty expectation means the model leaves the hours cell blank, as for the absence row.
    if (expectedHours.isEmpty())
        QCOMPARE(hours, QString());
    else
        QCOMPARE(hours, hundredthsText(row.AttendanceHours));
    // The event-type cell must be an int rather than text.
    QCOMPARE(model->data(model->index(0, 11)).typeId(), QMetaType::Int);
}

// The same edited row with shift 0 shows event type 1 while usingShift is false and 2 once it is
// true. The flag is read when data() runs, without rebuilding the model.
void CustomModelTest::attendanceStateFollowsUsingShift()
{
    AttendanceReportRow row;
    row.setCheckIn(makeTm(2023, 3, 6, 8));
    row.setCheckOut(makeTm(2023, 3, 6, 16));
    row.IsValid = true;
    row.IsEdited = true;
    row.ShiftID = 0;
    row.ShiftName = "Not Assigned";
    const auto model = attendanceModel(row);
    QCOMPARE(model->data(model->index(0, 11)).toInt(), 1);
    {
        QMutexLocker lock(&settingsMutex());
        usingShift = true;
    }
    QCOMPARE(model->data(model->index(0, 11)).toInt(), 2);
}

// Only the time of day of StartShift and EndShift is shown; their 2020 dates do not appear. The
// weekday name comes from Date.
void CustomModelTest::scheduleAndAbsenceCells()
{
    ScheduleRow day;
    day.Date = makeTm(2023, 3, 6);
    day.ShiftName = "Day";
    day.ExceptionName = "Sickly";
    day.StartShift = makeTm(2020, 1, 15, 8, 30);
    day.EndShift = makeTm(2020, 1, 15, 17, 0);

    ScheduleReport schedule;
    schedule.Rows = {day};
    auto model = modelOfKind(REPORT_EMPLOYEE_SCHEDULE);
    model->setScheduleReport(schedule);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(rowTexts(*model, 0),
             (QStringList{"Monday", "03/06/2023", "Day", "Sickly", "08:30:00 AM", "05:00:00 PM"}));

    AbsenceReport absence;
    absence.Rows = {day};
    // The absence kind shows only the first four of the schedule columns, and its fourth header is
    // Exception.
    model = modelOfKind(REPORT_ABSENCE);
    model->setAbsenceReport(absence);
    QCOMPARE(rowTexts(*model, 0), (QStringList{"Monday", "03/06/2023", "Day", "Sickly"}));
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), QString("Exception"));
}

// DayOfWeek 1 to 7 maps to Monday through Sunday; 0 and 8 fall outside that range and show an
// empty name.
void CustomModelTest::defaultShiftWeekdays_data()
{
    QTest::addColumn<int>("dayOfWeek");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "Monday";
    QTest::newRow("7") << 7 << "Sunday";
    QTest::newRow("8") << 8 << "";
}

void CustomModelTest::defaultShiftWeekdays()
{
    QFETCH(int, dayOfWeek);
    QFETCH(QString, name);
    EmployeeShift row;
    row.DayOfWeek = dayOfWeek;
    row.ShiftName = "Night";
    row.StartShift = makeTm(2020, 1, 15, 22);
    // The shift ends on the next day, but only 06:00:00 AM is shown.
    row.EndShift = makeTm(2020, 1, 16, 6);
    DefaultShiftReport report;
    report.Shifts = {row};
    auto model = modelOfKind(REPORT_DEFAULT_SHIFT);
    model->setDefaultShiftReport(report);
    QCOMPARE(rowTexts(*model, 0), (QStringList{name, "Night", "10:00:00 PM", "06:00:00 AM"}));
}

void CustomModelTest::incorrectEventCells_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QString>("shiftTime");
    // Kind 6 shows the shift start next to the event time, and kind 7 shows the shift end.
    QTest::newRow("late comer") << 6 << QStringList{"Day Of Week", "Date", "Shift Start", "Check In", "Shift"}
                                << "08:00:00 AM";
    QTest::newRow("early out") << 7 << QStringList{"Day Of Week", "Date", "Shift End", "Check Out", "Shift"}
                               << "04:00:00 PM";
}

void CustomModelTest::incorrectEventCells()
{
    QFETCH(int, kind);
    QFETCH(QStringList, headers);
    QFETCH(QString, shiftTime);
    MatchedEvent event;
    event.EventTime = makeTm(2023, 3, 8, 8, 12, 30);
    event.StartShift = makeTm(2020, 1, 15, 8);
    event.EndShift = makeTm(2020, 1, 15, 16);
    event.ShiftName = "Day";
    IncorrectEventReport report;
    report.Events = {event};
    auto model = modelOfKind(kind);
    model->setIncorrectEventReport(report);
    QStringList shown;
    for (int section = 0; section < model->columnCount(); ++section)
        shown << model->headerData(section, Qt::Horizontal).toString();
    QCOMPARE(shown, headers);
    QCOMPARE(rowTexts(*model, 0), (QStringList{"Wednesday", "03/08/2023", shiftTime, "08:12:30 AM", "Day"}));
}

// Rows come out in name order, comparing upper and lower case as distinct, so "night" sorts after
// "Day" and "Late". Hours are truncated hundredths: 1234.9 shows as 12.34.
void CustomModelTest::shiftHoursInNameOrder()
{
    ShiftWorkingHourReport report(std::vector<Shift>{});
    report.HoursByShift = {{"night", 1234.9}, {"Day", 800}, {"Late", 0}};
    auto model = modelOfKind(REPORT_SHIFT_WORKING_HOUR);
    model->setShiftWorkingHourReport(report);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(columnTexts(*model, 0), (QStringList{"Day", "Late", "night"}));
    QCOMPARE(columnTexts(*model, 1), (QStringList{"8.00", "0.00", "12.34"}));
}

void CustomModelTest::workingHourCellsAreNull()
{
    // Two working-hour rows give two model rows with five columns, and their cells are null.
    std::vector<WorkingHourReport> reports(2, WorkingHourReport(std::vector<Exception>{}));
    CustomModel model(nullptr, -1, REPORT_EMPLOYEE_WORKING_HOUR, nullptr, &reports);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 5);
    QVERIFY(model.data(model.index(1, 4)).isNull());
}

void CustomModelTest::headerAndCellBounds()
{
    auto model = modelOfKind(REPORT_SHIFT_WORKING_HOUR);
    ShiftWorkingHourReport report(std::vector<Shift>{});
    report.HoursByShift = {{"Day", 100}};
    model->setShiftWorkingHourReport(report);
    const QAbstractTableModel &plain = *model;
    // For vertical headers and for horizontal sections past the last column, the model returns the
    // same value as the base class.
    QCOMPARE(plain.headerData(0, Qt::Vertical), model->QAbstractTableModel::headerData(0, Qt::Vertical));
    QCOMPARE(model->headerData(2, Qt::Horizontal), model->QAbstractTableModel::headerData(2, Qt::Horizontal));
    QVERIFY(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isNull());
    // Cells outside the counts, and roles other than display, are null.
    QStandardItemModel wider(3, 3);
    QVERIFY(model->data(wider.index(1, 0)).isNull());
    QVERIFY(model->data(wider.index(0, 2)).isNull());
    QVERIFY(model->data(model->index(0, 0), Qt::ToolTipRole).isNull());
    QCOMPARE(model->data(model->index(0, 0)).toString(), QString("Day"));
}

void CustomModelTest::exchangeOrderOfEqualKeys_data()
{
    // Each row's DeptName is set to its own tag; the tag is never a sort key and is used only to
    // read back the final order.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("sorted");
    // Rows b1 and b2 tie on the key, a sorts first; the exchange sort swaps
    // b1 away from the front, so b2 ends before b1.
    QTest::newRow("ID") << int(StatusSortById) << QStringList{"A", "B2", "B1"};
    QTest::newRow("Full Name") << int(StatusSortByFullName) << QStringList{"A", "B2", "B1"};
    QTest::newRow("Status") << int(StatusSortByStatus) << QStringList{"A", "B2", "B1"};
    QTest::newRow("Time") << int(StatusSortByTime) << QStringList{"A", "B2", "B1"};
    QTest::newRow("no choice keeps the order") << 7 << QStringList{"B1", "B2", "A"};
}

void CustomModelTest::exchangeOrderOfEqualKeys()
{
    QFETCH(int, choice);
    QFETCH(QStringList, sorted);
    // The single row A has an earlier time and type 0, so it sorts first under every choice.
    const struct tm early = makeTm(2023, 3, 6, 8);
    const struct tm late = makeTm(2023, 3, 6, 9);
    // The tied rows share the sort key of the choice, and only that one.
    auto tied = [&](const std::string &id) {
        switch (choice) {
        case StatusSortById:
            // "b" and "B" tie, so the ID comparison ignores case.
            return statusRow(id == "B1" ? "b" : "B", id, id, 1, late);
        case StatusSortByFullName:
            // "Ray" and "RAY" tie, so the full-name comparison ignores case.
            return statusRow(id, "Bea", id == "B1" ? "Ray" : "RAY", 1, late);
        case StatusSortByStatus:
            // Types 1 and 2 both count as Out, so they tie on status.
            return statusRow(id, id, id, id == "B1" ? 1 : 2, late);
        default:
            return statusRow(id, id, id, 1, late);
        }
    };
    std::vector<EmployeeStatus> rows{tied("B1"), tied("B2"), statusRow("A", "Al", "Ant", 0, early)};
    rows[0].DeptName = "B1";
    rows[1].DeptName = "B2";
    rows[2].DeptName = "A";
    // Exchange sort on B1, B2, A: position 0 keeps B1 against B2 because they tie, then swaps it
    // with A, giving A, B2, B1. Position 1 then keeps B2 against B1.
    sortStatusRows(rows, choice);
    QStringList order;
    for (const EmployeeStatus &row : rows)
        order << QString::fromStdString(row.DeptName);
    QCOMPARE(order, sorted);

    // Keys B1, A, B2 give A, B1, B2.
    std::vector<EmployeeStatus> other{tied("B1"), statusRow("A", "Al", "Ant", 0, early), tied("B2")};
    other[0].DeptName = "B1";
    other[1].DeptName = "A";
    other[2].DeptName = "B2";
    sortStatusRows(other, choice);
    order.clear();
    for (const EmployeeStatus &row : other)
        order << QString::fromStdString(row.DeptName);
    // Choice 7 is not a sort choice, so the second order is checked only for the four real
    // choices.
    if (choice <= StatusSortByTime)
        QCOMPARE(order, (QStringList{"A", "B1", "B2"}));
}

// The IDs mix case. b2 has an In followed by a later Out, and C3's only event is an Out on the
// previous day.
void CustomModelTest::storeSortFixture()
{
    storeNamedEmployee("A1", "Carl", "Xu");
    storeNamedEmployee("b2", "anna", "Young");
    storeNamedEmployee("C3", "Bob", "Zed");
    storeNamedEmployee("a4", "Anna", "Adams");
    storeCheck("A1", makeTm(2023, 3, 6, 9), 0);
    storeCheck("b2", makeTm(2023, 3, 6, 8), 0);
    storeCheck("b2", makeTm(2023, 3, 6, 17), 1);
    storeCheck("C3", makeTm(2023, 3, 5, 18), 1);
    storeCheck("a4", makeTm(2023, 3, 6, 8), 0);
}

void CustomModelTest::statusFetchAndSorts_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("ids");
    // IDs are compared without case: A1, a4, b2, C3.
    QTest::newRow("ID, case ignored") << 0 << QStringList{"A1", "a4", "b2", "C3"};
    // Full names are compared without case, so "Anna Adams" comes before "anna Young", and both
    // come before "Bob Zed" and "Carl Xu".
    QTest::newRow("Full Name") << 1 << QStringList{"a4", "b2", "C3", "A1"};
    // Rows sort by each employee's latest event, earliest first: C3 on the 5th, then a4 at 8, A1
    // at 9 and b2 at 17 on the 6th.
    QTest::newRow("Time") << 3 << QStringList{"C3", "a4", "A1", "b2"};
}

void CustomModelTest::statusFetchAndSorts()
{
    QFETCH(int, choice);
    QFETCH(QStringList, ids);
    storeSortFixture();

    std::vector<EmployeeStatus> serviceOrder;
    reportHelper->getEmployeeStatusReport(-1, &serviceOrder);
    // Sort choice -1 keeps the rows in the order the service returned them.
    CustomModel unsorted(nullptr, -1, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);
    QCOMPARE(columnTexts(unsorted, 1), idsOf(serviceOrder));

    CustomModel sorted(nullptr, choice, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);
    QCOMPARE(columnTexts(sorted, 1), ids);
    // The index column is numbered after sorting, so it always counts 1 to 4 from the top.
    QCOMPARE(columnTexts(sorted, 0), (QStringList{"1", "2", "3", "4"}));

    CustomModel byStatus(nullptr, StatusSortByStatus, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);
    // Sorting by status puts every In row before every Out row.
    QCOMPARE(columnTexts(byStatus, 3), (QStringList{"In", "In", "Out", "Out"}));
}

void CustomModelTest::resortShowsNewEvent()
{
    storeSortFixture();
    CustomModel before(nullptr, StatusSortByTime, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);
    QCOMPARE(columnTexts(before, 1).constFirst(), QString("C3"));
    // The new In check is on the 7th, later than every other event, so under time order C3 moves
    // from first to last. Only a model built after the check sees it, because a model fetches only
    // while it is being constructed.
    storeCheck("C3", makeTm(2023, 3, 7, 10, 30), 0);
    CustomModel after(nullptr, StatusSortByTime, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);
    QCOMPARE(columnTexts(after, 1), (QStringList{"a4", "A1", "b2", "C3"}));
    QCOMPARE(rowTexts(after, 3).mid(3), (QStringList{"In", "03/07/2023 10:30:00 AM"}));
}

void CustomModelTest::failedFetchLeavesEmptyModel()
{
    storeSortFixture();
    // The status fetch fails, so the model keeps no rows but still has its five columns and
    // records a non-empty fetchError.
    FailingReportService service;
    service.failStatus = true;
    ScopedReportService scoped(&service);
    CustomModel model(nullptr, StatusSortById, REPORT_EMPLOYEE_STATUS, nullptr, nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 5);
    QVERIFY(!model.fetchError().isEmpty());
}

// QTEST_MAIN creates the application object and runs each private slot. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(CustomModelTest)
#include "tst_custommodel.moc"
