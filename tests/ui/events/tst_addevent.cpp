/*
 * Drives the add-event dialog as a user would, over a fresh test database for each test, and
 * checks what it shows and what it stores. AddDialog opens an AddEvent for E1 and reaches its
 * choice buttons, date and time rows, hours label and error line by object name, while the shared
 * fixture stores the employee and any earlier events. The tests cover the live check in the hours
 * label, which rows each choice enables, the default button, calendar paging, the rows written on
 * OK and the refusals with their texts. They also cover taking back a pair whose OUT fails, time
 * zones, the repeated hour when daylight saving ends, the clock-change question, and whether an
 * error moves a control.
 */
#include <QTest>

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "ui/common/dialoginput.h"
#include "eventdialogfixture.h"
#include "messageboxrecorder.h"
#include "scopedtimezone.h"
#include "testdatabase.h"
#include "typedtime.h"
#include "windowkeys.h"
#include "ui/events/addevent.h"

namespace {

// The hours label takes this style when the check fails, and also whenever a lone IN or OUT is
// chosen.
const QString failedHoursStyle = QStringLiteral("color: rgb(255, 0, 0);");
// These texts are compared verbatim with what the dialog shows, so they must match it character
// for character.
const QString futureText = QStringLiteral("Cannot add event in a future time.");
const QString beforeStartText = QStringLiteral("Event time must be later than the start of working date.");
const QString outBeforeInText = QStringLiteral("The \"IN\" event must be followed by \"OUT\" event.");
const QString spanText = QStringLiteral("Time between \"IN\" and \"OUT\" cannot be more than 24 hours.");
const QString notLaterText = QStringLiteral("The current event should be later than the previous normal event.");
const QString orderText = QStringLiteral("Cannot add this event. The \"IN\" event must be followed by \"OUT\" event.");
const QString inExistsText = QStringLiteral("Cannot add this event. The \"IN\" event exists.");

// Two days ago at 08:00: a day in the past for every test.
QDateTime base(int secs = 0)
{
    // Two days ago lies after the employee's start 400 days back and before now, so a pair from
    // here passes the date checks.
    return daysAgo(2, QTime(8, 0)).addSecs(secs);
}

QDateTime fromNow(int secs)
{
    // Relative to the moment of the call; positive seconds give a future time for the refusal
    // rows.
    return QDateTime::currentDateTime().addSecs(secs);
}

// The dialog for E1, shown, its inputs reachable by name.
class AddDialog
{
public:
    // The ID is a parameter so unknownEmployee can open the dialog for an empty or unknown
    // employee.
    explicit AddDialog(bool acceptedSystemChange = false, const QString &id = QString::fromStdString(employeeId))
        : dialog(nullptr, id, acceptedSystemChange)
    {
        // Shown so the visibility checks and the hidden state of the error line mean what a user
        // would see.
        dialog.show();
    }

    void choose(const QString &choice)
    {
        // Any choice other than "in" or "out" clicks radAll, the pair.
        child<QRadioButton>(&dialog, choice == "in" ? "radIn" : choice == "out" ? "radOut" : "radAll")->click();
    }
    void setInputs(const QDateTime &in, const QDateTime &out)
    {
        // The OUT row is set first and the IN row last, so after the IN row's final change both
        // rows hold their final values when the check runs.
        setRow(child<QDateTimeEdit>(&dialog, "detCheckOut"), child<QTimeEdit>(&dialog, "timeCheckOut"), out);
        setRow(child<QDateTimeEdit>(&dialog, "detCheckIn"), child<QTimeEdit>(&dialog, "timeCheckIn"), in);
    }
    void clickOk() { child<QPushButton>(&dialog, "btOk")->click(); }
    QLabel *hours() { return child<QLabel>(&dialog, "lblHourCount"); }
    QLabel *error() { return child<QLabel>(&dialog, "lblError"); }
    bool okIsDefault() { return child<QPushButton>(&dialog, "btOk")->isDefault(); }

    // Held by value, so the dialog is destroyed with AddDialog at the end of each test.
    AddEvent dialog;
};

// The stored events' times as the database holds them (UTC), in the order
// they were added.
QStringList storedUtcTimes()
{
    // Rows are read one by one in ID order, the order they were inserted, and "|| ''" makes the
    // database return each EventTime as text.
    QStringList stored;
    for (int i = 0; i < eventCount(); ++i) {
        const std::string row = " from Events order by ID limit 1 offset " + std::to_string(i);
        stored << QString::fromStdString(textOf("select EventTime || ''" + row));
    }
    return stored;
}

// Where each control of the dialog sits, by object name.
QMap<QString, QRect> controlPlaces(QDialog *dialog)
{
    QMap<QString, QRect> places;
    for (QWidget *control : dialog->findChildren<QWidget *>()) {
        // Unnamed and Qt-internal children are skipped, and so are hidden ones, so lblError is
        // absent while it is hidden.
        if (!control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_"))
            && control->isVisible())
            places.insert(control->objectName(), QRect(control->mapTo(dialog, QPoint(0, 0)), control->size()));
    }
    return places;
}

} // namespace

class AddEventTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opening();
    void inputCheck_data();
    void inputCheck();
    void choiceEnablesItsRow_data();
    void choiceEnablesItsRow();
    void defaultButton_data();
    void defaultButton();
    void calendarPaging_data();
    void calendarPaging();
    void writes_data();
    void writes();
    void refusals_data();
    void refusals();
    void refusedOutTakesBackItsIn();
    void refusedOutLeavesNoInWhateverElseFails();
    void timeZones_data();
    void timeZones();
    void typedTimeInZones_data();
    void typedTimeInZones();
    void repeatedHourKeepsThePairInOrder_data();
    void repeatedHourKeepsThePairInOrder();
    void repeatedHourKeepsALoneEventAfterThePrevious_data();
    void repeatedHourKeepsALoneEventAfterThePrevious();
    void unknownEmployee_data();
    void unknownEmployee();
    void clockQuestion_data();
    void clockQuestion();
    void clockQuestionAskedOnce();
    void returnNeverDiscards_data();
    void returnNeverDiscards();
    void errorsMoveNoControl();
    void typedTimeIsStored_data();
    void typedTimeIsStored();

private:
    TestDatabase *m_db = nullptr;
};

void AddEventTest::initTestCase()
{
    // Standalone mode and the default language are set once for the whole test case.
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    setLanguage(QStringLiteral("default"));
}

void AddEventTest::init()
{
    // A new database for each test means every test starts with no events; storeEmployee must
    // still be called for E1 to exist.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // The flag is cleared so the clock question appears only in the tests that set it.
    flagClockChange(false);
}

void AddEventTest::cleanup()
{
    // QTest runs cleanup after a failing test too, so the next test never sees this database.
    delete m_db;
    m_db = nullptr;
}

void AddEventTest::opening()
{
    storeEmployee();
    AddDialog add;
    QCOMPARE(add.dialog.windowTitle(), QStringLiteral("Add Employee Attendance Event"));
    QVERIFY(child<QRadioButton>(&add.dialog, "radAll")->isChecked());
    const auto *checkIn = child<QDateTimeEdit>(&add.dialog, "detCheckIn");
    const auto *checkOut = child<QDateTimeEdit>(&add.dialog, "detCheckOut");
    const auto *inTime = child<QTimeEdit>(&add.dialog, "timeCheckIn");
    const auto *outTime = child<QTimeEdit>(&add.dialog, "timeCheckOut");
    // Both rows open on today, at 09:00 and 17:00, which gives the 8.00 hours checked below.
    QCOMPARE(checkIn->date(), QDate::currentDate());
    QCOMPARE(checkOut->date(), QDate::currentDate());
    QCOMPARE(checkIn->displayFormat(), QStringLiteral("M/d/yyyy"));
    QVERIFY(checkIn->calendarPopup());
    QCOMPARE(inTime->time(), QTime(9, 0));
    QCOMPARE(outTime->time(), QTime(17, 0));
    QCOMPARE(inTime->displayFormat(), QStringLiteral("hh:mm:ss AP"));
    QCOMPARE(inTime->minimumHeight(), 28);
    QCOMPARE(add.hours()->text(), QStringLiteral("8.00"));
    QCOMPARE(add.hours()->styleSheet(), QString());
    QVERIFY(add.error()->isHidden());
    // At opening Cancel is the default button, so Return closes the dialog.
    QVERIFY(child<QPushButton>(&add.dialog, "btCancel")->isDefault());
    QVERIFY(!add.okIsDefault());
}

void AddEventTest::inputCheck_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("passes");

    QTest::newRow("pair of 8 hours") << "all" << base() << base(28800) << "8.00" << true;
    // 30000 s is 8.333 hours, shown with two decimals as 8.33.
    QTest::newRow("pair of 30000 s") << "all" << base() << base(30000) << "8.33" << true;
    // 18 s is 0.005 hours, which rounds up to 0.01; 17 s is about 0.0047 hours and gives 0.00.
    QTest::newRow("18 s round up") << "all" << base() << base(18) << "0.01" << true;
    QTest::newRow("17 s round down") << "all" << base() << base(17) << "0.00" << true;
    QTest::newRow("OUT at its IN") << "all" << base() << base() << "0.00" << true;
    // The pair check passes when the OUT equals its IN and fails one second earlier.
    QTest::newRow("OUT a second before its IN") << "all" << base() << base(-1) << outBeforeInText << false;
    QTest::newRow("exactly 24 hours") << "all" << base() << base(86400) << "24.00" << true;
    // 86400 s is the longest span allowed; one second more is refused.
    QTest::newRow("24 hours and a second") << "all" << base() << base(86401) << spanText << false;
    QTest::newRow("pair ending in the future") << "all" << fromNow(-3600) << fromNow(3600) << futureText << false;
    // 401 days ago lies before the start date that storeEmployee sets 400 days back.
    QTest::newRow("pair before the start date")
        << "all" << daysAgo(401, QTime(8, 0)) << daysAgo(401, QTime(16, 0)) << beforeStartText << false;
    QTest::newRow("In in the future") << "in" << fromNow(3600) << base() << futureText << false;
    // For a lone IN the OUT row is not checked and the label is left empty, even though that row
    // lies in the future.
    QTest::newRow("In ignores the OUT row") << "in" << base() << fromNow(7200) << "" << true;
    QTest::newRow("In before the start date")
        << "in" << daysAgo(401, QTime(8, 0)) << base() << beforeStartText << false;
    QTest::newRow("Out in the future") << "out" << base() << fromNow(3600) << futureText << false;
    // The start-date check applies to the IN row only, so an old date in the IN row passes with a
    // lone OUT.
    QTest::newRow("Out ignores the start date") << "out" << daysAgo(401, QTime(8, 0)) << base() << "" << true;
    QTest::newRow("Out ignores a future IN row") << "out" << fromNow(3600) << base() << "" << true;
}

void AddEventTest::inputCheck()
{
    QFETCH(QString, choice);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(QString, label);
    QFETCH(bool, passes);

    storeEmployee();
    AddDialog add;
    add.choose(choice);
    add.setInputs(in, out);
    QCOMPARE(add.hours()->text(), label);
    // A lone choice always gets the failed style, so only a passing pair shows the label unstyled.
    if (!passes || choice != "all")
        QCOMPARE(add.hours()->styleSheet(), failedHoursStyle);
    else
        QCOMPARE(add.hours()->styleSheet(), QString());
    // A check while typing never uses the error line.
    QVERIFY(add.error()->isHidden());
}

void AddEventTest::choiceEnablesItsRow_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<bool>("inRow");
    QTest::addColumn<bool>("outRow");
    QTest::addColumn<QString>("label");

    // The last choice wins; only a pair shows hours, the 8.00 from base() to base(28800).
    QTest::newRow("In") << QStringList{"in"} << true << false << "";
    QTest::newRow("Out") << QStringList{"out"} << false << true << "";
    QTest::newRow("In then Out") << QStringList{"in", "out"} << false << true << "";
    QTest::newRow("Out then In") << QStringList{"out", "in"} << true << false << "";
    QTest::newRow("In then In - Out") << QStringList{"in", "all"} << true << true << "8.00";
    QTest::newRow("Out then In - Out") << QStringList{"out", "all"} << true << true << "8.00";
}

void AddEventTest::choiceEnablesItsRow()
{
    QFETCH(QStringList, choices);
    QFETCH(bool, inRow);
    QFETCH(bool, outRow);
    QFETCH(QString, label);

    storeEmployee();
    AddDialog add;
    // The rows are set before the choices, so the label seen afterwards comes from the check that
    // each choice change reruns.
    add.setInputs(base(), base(28800));
    for (const QString &choice : choices)
        add.choose(choice);
    QCOMPARE(child<QDateTimeEdit>(&add.dialog, "detCheckIn")->isEnabled(), inRow);
    QCOMPARE(child<QTimeEdit>(&add.dialog, "timeCheckIn")->isEnabled(), inRow);
    QCOMPARE(child<QDateTimeEdit>(&add.dialog, "detCheckOut")->isEnabled(), outRow);
    QCOMPARE(child<QTimeEdit>(&add.dialog, "timeCheckOut")->isEnabled(), outRow);
    // The check has run with the new choice: hours only for a pair.
    QCOMPARE(add.hours()->text(), label);
}

void AddEventTest::defaultButton_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("okIsDefault");

    // Nothing entered yet, Return closes; after any change it means OK.
    QTest::newRow("at opening") << "none" << false;
    QTest::newRow("a change that fails the check") << "failing change" << true;
    QTest::newRow("a change that passes the check") << "passing change" << true;
    QTest::newRow("a change of choice") << "choice" << true;
    QTest::newRow("a calendar page change") << "page" << true;
}

void AddEventTest::defaultButton()
{
    QFETCH(QString, action);
    QFETCH(bool, okIsDefault);

    storeEmployee();
    AddDialog add;
    auto *checkIn = child<QDateTimeEdit>(&add.dialog, "detCheckIn");
    auto *checkOut = child<QDateTimeEdit>(&add.dialog, "detCheckOut");
    if (action == "failing change") {
        // An OUT before its IN, whatever the time of day.
        checkOut->setDate(QDate::currentDate().addDays(-1));
    } else if (action == "passing change") {
        // Both dates move to yesterday: the OUT first, which fails for a moment, then the IN,
        // which lets the pair pass.
        checkOut->setDate(QDate::currentDate().addDays(-1));
        checkIn->setDate(QDate::currentDate().addDays(-1));
    } else if (action == "choice") {
        add.choose("out");
    } else if (action == "page") {
        // Moving the calendar page counts as a change even with the date row left as it was.
        checkIn->calendarWidget()->setCurrentPage(2020, 3);
    }
    QCOMPARE(add.okIsDefault(), okIsDefault);
    QCOMPARE(child<QPushButton>(&add.dialog, "btCancel")->isDefault(), !okIsDefault);
    // OK stays enabled whatever the check found; only the default button changes.
    QVERIFY(child<QPushButton>(&add.dialog, "btOk")->isEnabled());
}

void AddEventTest::calendarPaging_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("expected");

    // Paging keeps the day when the new month has it (15 January to 15 February, 30 April to 30
    // March); otherwise the date stays where it was.
    QTest::newRow("Checkin, 15 January to February") << "detCheckIn" << QDate(2024, 1, 15) << 2 << QDate(2024, 2, 15);
    QTest::newRow("Checkin, 31 January to February") << "detCheckIn" << QDate(2024, 1, 31) << 2 << QDate(2024, 1, 31);
    QTest::newRow("Checkout, 30 April to March") << "detCheckOut" << QDate(2024, 4, 30) << 3 << QDate(2024, 3, 30);
    QTest::newRow("Checkout, 31 March to April") << "detCheckOut" << QDate(2024, 3, 31) << 4 << QDate(2024, 3, 31);
}

void AddEventTest::calendarPaging()
{
    QFETCH(QString, input);
    QFETCH(QDate, from);
    QFETCH(int, month);
    QFETCH(QDate, expected);

    storeEmployee();
    AddDialog add;
    // The row's object name picks the date input.
    auto *date = child<QDateTimeEdit>(&add.dialog, input.toLatin1().constData());
    date->setDate(from);
    date->calendarWidget()->setCurrentPage(from.year(), month);
    QCOMPARE(date->date(), expected);
}

void AddEventTest::writes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("department"); // 0 none, 1 "Sales", 2 an ID of no department
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<QString>("deptName");

    // 30600 s is 8.5 hours, after the stored pair three days back.
    QTest::newRow("pair after a pair") << "IN 3 08:00, OUT 3 17:00" << 0 << "all" << base() << base(30600) << "Other";
    // Exactly 24 hours is accepted for the employee's first pair.
    QTest::newRow("first pair of the employee, 24 hours") << "" << 1 << "all" << base() << base(86400) << "Sales";
    // A lone IN after a stored OUT; the OUT row's value is not used.
    QTest::newRow("lone IN after an OUT") << "IN 3 08:00, OUT 3 17:00" << 1 << "in" << base() << base() << "Sales";
    // base() equals the stored IN two days back at 08:00, so the OUT is exactly 86400 s after it.
    // Department ID salesId + 50 belongs to no department, and the name falls back to "Other".
    QTest::newRow("lone OUT exactly a day after its IN, department gone")
        << "IN 2 08:00" << 2 << "out" << base() << base(86400) << "Other";
}

void AddEventTest::writes()
{
    QFETCH(QString, stored);
    QFETCH(int, department);
    QFETCH(QString, choice);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(QString, deptName);

    const int salesId = storeDepartment("Sales");
    // Column codes become IDs: 1 the Sales department, 2 an ID with no department behind it, 0
    // none.
    const int deptId = department == 1 ? salesId : department == 2 ? salesId + 50 : 0;
    storeEmployee(QDate::currentDate().addDays(-400), deptId);
    storeEvents(stored);
    const int before = eventCount();

    AddDialog add;
    QSignalSpy success(&add.dialog, &AddEvent::successMessage);
    add.choose(choice);
    add.setInputs(in, out);
    add.clickOk();

    QCOMPARE(add.error()->text(), QString());
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QStringLiteral("Event was added successfully."));
    QCOMPARE(add.dialog.result(), int(QDialog::Accepted));
    QVERIFY(!add.dialog.isVisible());

    QList<QPair<int, QDateTime>> expected;
    // The expected rows follow the choice: the IN unless only an OUT is added, the OUT unless only
    // an IN is, so a pair gives IN then OUT.
    if (choice != "out")
        expected.append({VKR_EVENT_IN, in});
    if (choice != "in")
        expected.append({VKR_EVENT_OUT, out});
    QCOMPARE(eventCount(), before + expected.size());
    // Rows written by the dialog carry IsEdited = 1 and those from storeEvents do not; ordering by
    // EventTime puts the IN before its OUT.
    const std::string newRows = " from Events where IsEdited = 1 order by EventTime limit 1 offset ";
    QCOMPARE(intOf("select count(*) from Events where IsEdited = 1"), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        const std::string row = newRows + std::to_string(i);
        QCOMPARE(intOf("select EventType" + row), expected[i].first);
        // TZ is UTC in tests: the stored UTC text is the local time.
        QCOMPARE(QString::fromStdString(textOf("select EventTime || ''" + row)),
                 expected[i].second.toString("yyyy-MM-dd hh:mm:ss"));
        QCOMPARE(textOf("select EmployeeID" + row), employeeId);
        QCOMPARE(textOf("select EmployeeName" + row), std::string("Ada Lind"));
        QCOMPARE(QString::fromStdString(textOf("select DeptName" + row)), deptName);
        QCOMPARE(intOf("select IsActive" + row), 1);
        // Each new row is active and carries a Hash of 64 characters.
        QCOMPARE(intOf("select length(Hash)" + row), 64);
    }
}

void AddEventTest::refusals_data()
{
    QTest::addColumn<QDate>("started");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<QString>("text");

    const QDate started = QDate::currentDate().addDays(-400);
    // A lone OUT with no IN before it breaks the IN-then-OUT order.
    QTest::newRow("lone OUT with no history") << started << "" << "out" << base() << base(32400) << orderText;
    // A pair cannot follow an IN that has no OUT yet.
    QTest::newRow("pair after an IN") << started << "IN 3 08:00" << "all" << base() << base(28800) << inExistsText;
    QTest::newRow("IN after an IN") << started << "IN 3 08:00" << "in" << base() << base() << orderText;
    // Noon three days back is before the stored OUT at 17:00 that day.
    QTest::newRow("IN earlier than the latest event")
        << started << "IN 3 08:00, OUT 3 17:00" << "in" << daysAgo(3, QTime(12, 0)) << base() << notLaterText;
    // Falling on the latest event's second counts as not later.
    QTest::newRow("IN at the latest event's second")
        << started << "IN 3 08:00, OUT 3 17:00" << "in" << daysAgo(3, QTime(17, 0)) << base() << notLaterText;
    // The stored IN is at base(), so 86401 s is one second over the limit.
    QTest::newRow("OUT a day and a second after its IN")
        << started << "IN 2 08:00" << "out" << base() << base(86401) << spanText;
    QTest::newRow("OUT after an OUT") << started << "IN 3 08:00, OUT 3 17:00" << "out" << base() << base() << orderText;
    QTest::newRow("IN before the start date")
        << started << "" << "in" << daysAgo(401, QTime(8, 0)) << base() << beforeStartText;
    QTest::newRow("pair before the start date")
        << started << "" << "all" << daysAgo(401, QTime(8, 0)) << daysAgo(401, QTime(9, 0)) << beforeStartText;
    // The stored IN at 10:00 falls inside the pair from 08:00 to 16:00.
    QTest::newRow("pair around a stored event")
        << started << "IN 2 10:00" << "all" << base() << base(28800)
        << "Event time is overlapped with other events.";
    // base(28800) is 16:00, the same time as the stored OUT.
    QTest::newRow("pair ending on a stored event")
        << started << "OUT 2 16:00" << "all" << base() << base(28800) << "Time duplicates with other event.";
    // Before 1970 the pair rules are skipped: the OUT is refused only when it
    // is written, and the IN written before it goes again.
    QTest::newRow("pair before 1970 ending on a stored event")
        << QDate(1960, 1, 1) << "OUT 1969-06-02 17:00" << "all" << QDateTime(QDate(1969, 6, 2), QTime(9, 0))
        << QDateTime(QDate(1969, 6, 2), QTime(17, 0)) << "Time duplicates with other event.";
    // The pair ends an hour from now.
    QTest::newRow("future pair") << started << "" << "all" << fromNow(-3600) << fromNow(3600) << futureText;
}

void AddEventTest::refusals()
{
    QFETCH(QDate, started);
    QFETCH(QString, stored);
    QFETCH(QString, choice);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(QString, text);

    storeEmployee(started);
    storeEvents(stored);
    const int before = eventCount();

    AddDialog add;
    QSignalSpy success(&add.dialog, &AddEvent::successMessage);
    add.choose(choice);
    add.setInputs(in, out);
    add.clickOk();

    // On a refusal the error line shows the text in its error style and the dialog stays open,
    // with no success signal and no new row.
    QCOMPARE(add.error()->text(), text);
    QVERIFY(add.error()->isVisible());
    QCOMPARE(add.error()->styleSheet(), QLatin1String(errorLineStyleSheet));
    QVERIFY(add.dialog.isVisible());
    QCOMPARE(success.count(), 0);
    QCOMPARE(eventCount(), before);
}

void AddEventTest::refusedOutTakesBackItsIn()
{
    // A start in 1960 lets 1969 dates pass the start-date check, and before 1970 the pair rules
    // are skipped, so the duplicate OUT is found only when it is written.
    storeEmployee(QDate(1960, 1, 1));
    // This OUT lies at the very second of the pair's OUT below.
    const AttendanceEvent blocking = storeEvent(VKR_EVENT_OUT, QDateTime(QDate(1969, 6, 2), QTime(17, 0)));

    AddDialog add;
    add.setInputs(QDateTime(QDate(1969, 6, 2), QTime(9, 0)), QDateTime(QDate(1969, 6, 2), QTime(17, 0)));
    add.clickOk();

    QCOMPARE(add.error()->text(), QStringLiteral("Time duplicates with other event."));
    // The IN was written before the OUT was refused; it is gone again, and
    // the stored OUT is untouched.
    QCOMPARE(intOf("select count(*) from Events where EventType = 0"), 0);
    QCOMPARE(intOf("select count(*) from Events"), 1);
    QCOMPARE(textOf("select Hash from Events"), blocking.Hash);
    // The inputs stay for another try.
    QCOMPARE(rowTime(child<QDateTimeEdit>(&add.dialog, "detCheckIn"), child<QTimeEdit>(&add.dialog, "timeCheckIn")),
             QDateTime(QDate(1969, 6, 2), QTime(9, 0)));
}

// The database refuses the OUT's insert and also any delete: the pair is one
// write, so the IN is never stored on its own.
void AddEventTest::refusedOutLeavesNoInWhateverElseFails()
{
    storeEmployee(QDate(1960, 1, 1));
    // The first trigger aborts every OUT insert and the second every delete, so the IN cannot be
    // taken back by deleting it.
    execSql("create trigger refuse_out before insert on Events when new.EventType = 1 "
            "begin select raise(abort, 'refused'); end");
    execSql("create trigger refuse_delete before delete on Events begin select raise(abort, 'refused'); end");

    AddDialog add;
    add.setInputs(QDateTime(QDate(1969, 6, 2), QTime(9, 0)), QDateTime(QDate(1969, 6, 2), QTime(17, 0)));
    add.clickOk();

    // Only that some error is shown is checked, since the text comes from the refused write.
    QVERIFY(!add.error()->text().isEmpty());
    QVERIFY(add.dialog.isVisible());
    QCOMPARE(intOf("select count(*) from Events"), 0);
}

void AddEventTest::timeZones_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QStringList>("storedUtc");

    const QDate day(2024, 5, 2);
    // Bangkok is UTC+7, so 08:00 and 16:00 are stored as 01:00 and 09:00 UTC.
    QTest::newRow("east of UTC") << QByteArray("Asia/Bangkok") << QDateTime(day, QTime(8, 0))
                                 << QDateTime(day, QTime(16, 0)) << "8.00"
                                 << QStringList{"2024-05-02 01:00:00", "2024-05-02 09:00:00"};
    // New York in May is UTC-4, so 20:00 and 04:00 the next day become 00:00 and 08:00 UTC on 3
    // May.
    QTest::newRow("west of UTC") << QByteArray("America/New_York") << QDateTime(day, QTime(20, 0))
                                 << QDateTime(day.addDays(1), QTime(4, 0)) << "8.00"
                                 << QStringList{"2024-05-03 00:00:00", "2024-05-03 08:00:00"};
    // The clock moves from 02:00 to 03:00: 01:00 to 05:00 is three hours.
    QTest::newRow("over the spring change")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 3, 31), QTime(1, 0))
        << QDateTime(QDate(2024, 3, 31), QTime(5, 0)) << "3.00"
        << QStringList{"2024-03-31 00:00:00", "2024-03-31 03:00:00"};
    // The clock moves from 03:00 back to 02:00: 01:00 at UTC+2 is 23:00 UTC the day before, and
    // 05:00 at UTC+1 is 04:00 UTC, five hours apart.
    QTest::newRow("over the autumn change")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2024, 10, 27), QTime(1, 0))
        << QDateTime(QDate(2024, 10, 27), QTime(5, 0)) << "5.00"
        << QStringList{"2024-10-26 23:00:00", "2024-10-27 04:00:00"};
}

void AddEventTest::timeZones()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(QString, hours);
    QFETCH(QStringList, storedUtc);

    // The zone holds only for this test's scope.
    ScopedTimeZone timeZone(zone.constData());
    // A start in 2020 keeps the 2024 dates after the start date.
    storeEmployee(QDate(2020, 1, 1));
    AddDialog add;
    add.setInputs(in, out);
    QCOMPARE(add.hours()->text(), hours);
    add.clickOk();
    QCOMPARE(add.error()->text(), QString());
    QCOMPARE(storedUtcTimes(), storedUtc);
}

void AddEventTest::typedTimeInZones_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("storedUtc");

    // 20:30 on 1 December is 11:30 UTC in Tokyo (UTC+9) and 01:30 UTC the next day in New York
    // (UTC-5).
    QTest::newRow("UTC") << QByteArray("UTC") << "2026-12-01 20:30:00";
    QTest::newRow("east: Tokyo") << QByteArray("Asia/Tokyo") << "2026-12-01 11:30:00";
    QTest::newRow("west: New York") << QByteArray("America/New_York") << "2026-12-02 01:30:00";
}

// "8:30 PM" typed into the check-in time and OK clicked with the entry still
// open: the IN is stored at 20:30 local time of that day.
void AddEventTest::typedTimeInZones()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, storedUtc);

    ScopedTimeZone timeZone(zone.constData());
    storeEmployee(QDate(2020, 1, 1));
    AddDialog add;
    add.choose("in");
    child<QDateTimeEdit>(&add.dialog, "detCheckIn")->setDate(QDate(2026, 12, 1));
    // Qt::Key_unknown ends the typing with no closing key, so the entry is still open when OK is
    // clicked.
    typeTimeAsUser(child<QTimeEdit>(&add.dialog, "timeCheckIn"), QStringLiteral("8:30 PM"), Qt::Key_unknown);
    // A real mouse click moves the focus from the open entry to OK, as a user's click would.
    QTest::mouseClick(child<QPushButton>(&add.dialog, "btOk"), Qt::LeftButton);
    QCOMPARE(add.error()->text(), QString());
    QCOMPARE(add.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(textOf("select EventTime || '' from Events")), storedUtc);
}

void AddEventTest::repeatedHourKeepsThePairInOrder_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QStringList>("storedUtc");

    // The clocks go back at 03:00 in Berlin on 2026-10-25 (UTC+2 to UTC+1)
    // and at 02:00 in New York on 2026-11-01 (UTC-4 to UTC-5).
    QTest::newRow("Berlin, OUT reads earlier than its IN")
        << QByteArray("Europe/Berlin") << QDate(2026, 10, 25) << "02:45:00 AM" << "02:15:00 AM" << "0.50"
        << QStringList{"2026-10-25 00:45:00", "2026-10-25 01:15:00"};
    // Berlin, first row: 02:45 in the first pass (UTC+2) is 00:45 UTC and 02:15 in the second
    // (UTC+1) is 01:15 UTC, 30 minutes or 0.50. This row: 01:30 at UTC+2 is 23:30 UTC and 02:35 in
    // the first pass is 00:35 UTC, 65 minutes or 1.08.
    QTest::newRow("Berlin, either pass fits")
        << QByteArray("Europe/Berlin") << QDate(2026, 10, 25) << "01:30:00 AM" << "02:35:00 AM" << "1.08"
        << QStringList{"2026-10-24 23:30:00", "2026-10-25 00:35:00"};
    // 01:45 at UTC-4 is 05:45 UTC and 01:15 at UTC-5 is 06:15 UTC. In the next row 00:30 and
    // 01:35, both at UTC-4, give 04:30 and 05:35 UTC, so the first pass is taken where either
    // keeps the order.
    QTest::newRow("New York, OUT reads earlier than its IN")
        << QByteArray("America/New_York") << QDate(2026, 11, 1) << "01:45:00 AM" << "01:15:00 AM" << "0.50"
        << QStringList{"2026-11-01 05:45:00", "2026-11-01 06:15:00"};
    QTest::newRow("New York, either pass fits")
        << QByteArray("America/New_York") << QDate(2026, 11, 1) << "12:30:00 AM" << "01:35:00 AM" << "1.08"
        << QStringList{"2026-11-01 04:30:00", "2026-11-01 05:35:00"};
}

// A pair typed into the hour repeated when daylight saving ends: each time
// takes the pass that keeps the OUT after its IN, and the pair saved is the
// one whose hours the dialog shows.
void AddEventTest::repeatedHourKeepsThePairInOrder()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, hours);
    QFETCH(QStringList, storedUtc);

    ScopedTimeZone timeZone(zone.constData());
    storeEmployee(QDate(2020, 1, 1));
    AddDialog add;
    // Waiting for the window to be active lets the typed keys reach the time inputs.
    QVERIFY(QTest::qWaitForWindowActive(&add.dialog));
    child<QDateTimeEdit>(&add.dialog, "detCheckIn")->setDate(day);
    child<QDateTimeEdit>(&add.dialog, "detCheckOut")->setDate(day);
    typeTimeAsUser(child<QTimeEdit>(&add.dialog, "timeCheckIn"), in);
    typeTimeAsUser(child<QTimeEdit>(&add.dialog, "timeCheckOut"), out);
    QCOMPARE(add.hours()->text(), hours);

    QTest::mouseClick(child<QPushButton>(&add.dialog, "btOk"), Qt::LeftButton);
    QCOMPARE(add.error()->text(), QString());
    QCOMPARE(add.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(storedUtcTimes(), storedUtc);
}

void AddEventTest::repeatedHourKeepsALoneEventAfterThePrevious_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("previousUtc");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("storedUtc");

    // Berlin repeats 02:00-03:00 on 2026-10-25, New York 01:00-02:00 on
    // 2026-11-01. The previous event lies in the first pass.
    QTest::newRow("Berlin, OUT only the second pass follows")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 10, 25), QTime(0, 50), Qt::UTC) << "out"
        << QDate(2026, 10, 25) << "02:10:00 AM" << "2026-10-25 01:10:00";
    // In the first Berlin row the IN at 00:50 UTC is 02:50 in the first pass; 02:10 there would be
    // 00:10 UTC, before it, so 01:10 UTC from the second pass is stored. Here the IN at 00:05 UTC
    // lies before both passes, and the first, 00:10 UTC, is taken.
    QTest::newRow("Berlin, OUT both passes follow")
        << QByteArray("Europe/Berlin") << QDateTime(QDate(2026, 10, 25), QTime(0, 5), Qt::UTC) << "out"
        << QDate(2026, 10, 25) << "02:10:00 AM" << "2026-10-25 00:10:00";
    // The OUT at 05:40 UTC is 01:40 at UTC-4; 01:20 at UTC-4 would be 05:20 UTC, before it, so
    // 06:20 UTC at UTC-5 is stored. In the next row both follow 05:00 UTC, and 05:20 is taken.
    QTest::newRow("New York, IN only the second pass follows")
        << QByteArray("America/New_York") << QDateTime(QDate(2026, 11, 1), QTime(5, 40), Qt::UTC) << "in"
        << QDate(2026, 11, 1) << "01:20:00 AM" << "2026-11-01 06:20:00";
    QTest::newRow("New York, IN both passes follow")
        << QByteArray("America/New_York") << QDateTime(QDate(2026, 11, 1), QTime(5, 0), Qt::UTC) << "in"
        << QDate(2026, 11, 1) << "01:20:00 AM" << "2026-11-01 05:20:00";
}

// A lone event typed into the repeated hour takes the pass that comes after
// the employee's previous event; where both passes do, the first.
void AddEventTest::repeatedHourKeepsALoneEventAfterThePrevious()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, previousUtc);
    QFETCH(QString, choice);
    QFETCH(QDate, day);
    QFETCH(QString, typed);
    QFETCH(QString, storedUtc);

    ScopedTimeZone timeZone(zone.constData());
    storeEmployee(QDate(2020, 1, 1));
    // The previous event is of the other type, so the typed lone event keeps the IN-then-OUT
    // order. It is stored at its exact instant inside the repeated hour.
    storeEventAtInstant(choice == "out" ? VKR_EVENT_IN : VKR_EVENT_OUT, previousUtc);
    AddDialog add;
    QVERIFY(QTest::qWaitForWindowActive(&add.dialog));
    add.choose(choice);
    const char *dateField = choice == "out" ? "detCheckOut" : "detCheckIn";
    child<QDateTimeEdit>(&add.dialog, dateField)->setDate(day);
    typeTimeAsUser(child<QTimeEdit>(&add.dialog, choice == "out" ? "timeCheckOut" : "timeCheckIn"), typed);

    QTest::mouseClick(child<QPushButton>(&add.dialog, "btOk"), Qt::LeftButton);
    QCOMPARE(add.error()->text(), QString());
    QCOMPARE(add.dialog.result(), int(QDialog::Accepted));
    // The previous event has the lower ID, so the new one is the last row.
    QCOMPARE(storedUtcTimes().last(), storedUtc);
}

void AddEventTest::unknownEmployee_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("openingError");

    // An empty ID is refused at opening; an ID of no employee opens without an error, but OK
    // refuses it with the same text.
    QTest::newRow("empty ID") << "" << "Employee ID is invalid.";
    QTest::newRow("ID of no employee") << "E9" << "";
}

void AddEventTest::unknownEmployee()
{
    QFETCH(QString, id);
    QFETCH(QString, openingError);

    storeEmployee();
    AddDialog add(false, id);
    QCOMPARE(add.error()->text(), openingError);
    QCOMPARE(add.error()->isVisible(), !openingError.isEmpty());

    add.setInputs(base(), base(3600));
    add.clickOk();
    QCOMPARE(add.error()->text(), QStringLiteral("Employee ID is invalid."));
    QCOMPARE(eventCount(), 0);
}

void AddEventTest::clockQuestion_data()
{
    QTest::addColumn<bool>("flagged");
    QTest::addColumn<bool>("acceptedBefore");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");

    // The question comes only when the clock flag is set and was not accepted before. No leaves
    // nothing written and the dialog open; Yes emits acceptedSystemChange(true) and writes the
    // pair.
    QTest::newRow("clock not changed") << false << false << false << false << true;
    QTest::newRow("accepted on the page before") << true << true << false << false << true;
    QTest::newRow("No keeps the dialog open") << true << false << false << true << false;
    QTest::newRow("Yes goes on") << true << false << true << true << true;
}

void AddEventTest::clockQuestion()
{
    QFETCH(bool, flagged);
    QFETCH(bool, acceptedBefore);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);

    storeEmployee();
    flagClockChange(flagged);
    MessageBoxRecorder boxes;
    // Each question the dialog asks is recorded and answered with answer.
    boxes.answerQuestions(answer);
    AddDialog add(acceptedBefore);
    QSignalSpy accepted(&add.dialog, &AddEvent::acceptedSystemChange);
    add.setInputs(base(), base(3600));
    add.clickOk();

    QCOMPARE(boxes.requests().size(), asked ? 1 : 0);
    if (asked) {
        const MessageBoxRequest &question = boxes.requests().front();
        QVERIFY(question.isQuestion);
        QCOMPARE(question.title, QStringLiteral("Add Event"));
        QCOMPARE(question.text, QStringLiteral("System clock has been changed. Do you want to continue?"));
        // No is the default, so Return on the question does not go on.
        QCOMPARE(question.defaultButton, QMessageBox::No);
    }
    QCOMPARE(accepted.count(), asked && answer ? 1 : 0);
    if (!accepted.isEmpty())
        QCOMPARE(accepted.at(0).at(0).toBool(), true);
    // A written pair is two rows.
    QCOMPARE(eventCount(), written ? 2 : 0);
    QCOMPARE(add.dialog.isVisible(), !written);
    QCOMPARE(add.error()->text(), QString());
}

void AddEventTest::clockQuestionAskedOnce()
{
    storeEmployee();
    flagClockChange(true);
    // No answer is set here; the accepted count of 1 below shows the question was answered Yes.
    MessageBoxRecorder boxes;
    AddDialog add;
    QSignalSpy accepted(&add.dialog, &AddEvent::acceptedSystemChange);

    // Yes counts before any check, even when the add then fails.
    add.setInputs(fromNow(-3600), fromNow(3600));
    add.clickOk();
    QCOMPARE(add.error()->text(), futureText);
    QCOMPARE(accepted.count(), 1);

    add.setInputs(base(), base(3600));
    add.clickOk();
    // Still one request after the second OK: once accepted, the question is not asked again.
    QCOMPARE(boxes.requests().size(), 1);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(eventCount(), 2);
}

void AddEventTest::typedTimeIsStored_data()
{
    // The shared typed-time rows give the language, the typed text, whether it is taken, and the
    // time it should yield.
    addTypedTimeRows();
}

// A lone IN two days ago, its time typed into the field as it is shown.
void AddEventTest::typedTimeIsStored()
{
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QTime, time);

    storeEmployee();
    // The program language holds only for this test's scope, so the time field is shown and read
    // in that language.
    const ScopedProgramLanguage programLanguage(language);
    AddDialog add;
    add.choose("in");
    child<QDateTimeEdit>(&add.dialog, "detCheckIn")->setDate(base().date());
    auto *input = child<QTimeEdit>(&add.dialog, "timeCheckIn");
    typeTimeAsUser(input, typed);
    QCOMPARE(timeRefusalShown(input), !taken);
    // A refused text leaves the field at its opening 09:00, and that time is what gets stored.
    const QTime expected = taken ? time : QTime(9, 0);
    QCOMPARE(input->time(), expected);
    add.clickOk();
    QCOMPARE(add.dialog.result(), int(QDialog::Accepted));
    const std::vector<AttendanceEvent> events = storedEvents();
    QCOMPARE(events.size(), std::size_t(1));
    QCOMPARE(tmToQDateTime(events.front().EventTime), QDateTime(base().date(), expected));
}

void AddEventTest::returnNeverDiscards_data()
{
    QTest::addColumn<bool>("startsTomorrow");
    QTest::addColumn<QString>("correction");
    QTest::addColumn<int>("stored");

    // An employee who starts tomorrow fails every check of today's pair.
    QTest::newRow("failed entry, Return") << true << QString() << 0;
    // Tab leaves the field after 07:00, then 08:00 is typed; with a start tomorrow every time
    // still fails.
    QTest::newRow("corrected to another failing time, Return") << true << "08:00:00 AM" << 0;
    // 07:00 is before the IN at 09:00; 05:00 PM makes a pair.
    QTest::newRow("corrected, Return adds the pair") << false << "05:00:00 PM" << 2;
}

// Return after a failed check either adds the events or keeps the dialog
// open and says why; it never closes the dialog and drops the entry.
void AddEventTest::returnNeverDiscards()
{
    QFETCH(bool, startsTomorrow);
    QFETCH(QString, correction);
    QFETCH(int, stored);

    // A start tomorrow fails today's pair whatever the times; a start 400 days back lets the rows
    // set to two days ago pass the date checks.
    storeEmployee(QDate::currentDate().addDays(startsTomorrow ? 1 : -400));
    AddDialog add;
    // The dialog must be active for the typed keys and Return to reach it.
    QVERIFY(showActive(&add.dialog));
    if (!startsTomorrow) {
        child<QDateTimeEdit>(&add.dialog, "detCheckIn")->setDate(base().date());
        child<QDateTimeEdit>(&add.dialog, "detCheckOut")->setDate(base().date());
    }
    auto *checkOut = child<QTimeEdit>(&add.dialog, "timeCheckOut");
    // Return ends the typing when no correction follows; otherwise Tab leaves the field so the
    // check runs before the correction.
    typeThroughWindow(checkOut, QStringLiteral("07:00:00 AM"), correction.isEmpty() ? Qt::Key_Return : Qt::Key_Tab);
    if (!correction.isEmpty()) {
        // The check has failed after 07:00: the IN at 09:00 comes later than the OUT.
        QCOMPARE(add.hours()->styleSheet(), failedHoursStyle);
        typeThroughWindow(checkOut, correction, Qt::Key_Return);
    }

    QCOMPARE(int(storedEvents().size()), stored);
    if (stored > 0) {
        QCOMPARE(add.dialog.result(), int(QDialog::Accepted));
        return;
    }
    QVERIFY(add.dialog.isVisible());
    // Only the refused rows get here, all with a start tomorrow, so the error is the start-date
    // text.
    QCOMPARE(add.error()->text(), beforeStartText);
    QVERIFY(add.error()->isVisible());
    // OK is now the default, so another Return tries the entry again instead of closing the
    // dialog.
    QVERIFY(add.okIsDefault());
}

// Neither a failed input check nor the error line of a failed OK moves or
// resizes a control: the user keeps typing where the fields were.
void AddEventTest::errorsMoveNoControl()
{
    storeEmployee();
    AddDialog add;
    QVERIFY(showActive(&add.dialog));
    const QMap<QString, QRect> atOpening = controlPlaces(&add.dialog);
    const QSize size = add.dialog.size();

    // The longest check text in the hours, then the longest refusal of OK.
    const QDate today = QDate::currentDate();
    // With the OUT yesterday and the IN four days back, the span is over 24 hours whatever the
    // times, giving the long span text in both places.
    child<QDateTimeEdit>(&add.dialog, "detCheckOut")->setDate(today.addDays(-1));
    child<QDateTimeEdit>(&add.dialog, "detCheckIn")->setDate(today.addDays(-4));
    QCOMPARE(add.hours()->text(), spanText);
    add.clickOk();
    QCOMPARE(add.error()->text(), spanText);
    QVERIFY(add.error()->isVisible());

    QMap<QString, QRect> withErrors = controlPlaces(&add.dialog);
    withErrors.remove(QStringLiteral("lblError")); // shown only now
    QCOMPARE(add.dialog.size(), size);
    // Every control visible at opening keeps its place and size, and the dialog its size.
    QCOMPARE(withErrors, atOpening);
}

QTEST_MAIN(AddEventTest)
#include "tst_addevent.moc"
