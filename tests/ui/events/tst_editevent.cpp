/*
 * Qt Test suite for the EditEvent dialog, each test on a fresh test database holding one employee.
 * Tests store events with the fixture helpers and open the dialog on a chosen subset through
 * EditDialog. They then drive its date and time editors, either directly or through the keyboard
 * and window. Results are read from the hours label, the error label, the OK button, the
 * successMessage and acceptedSystemChange signals, the dialog result, and the stored rows as
 * storedText renders them. The cases cover how the given events form a pair, a single event or
 * nothing, input checks and refusals, what a save writes, writes by another connection, the
 * clock-change question, and typed times in hours that daylight saving repeats or skips.
 */
#include <QTest>

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "ui/common/dialoginput.h"
#include "eventdialogfixture.h"
#include "messageboxrecorder.h"
#include "otherprogram.h"
#include "scopedtimezone.h"
#include "testdatabase.h"
#include "typedtime.h"
#include "windowkeys.h"
#include "ui/events/editevent.h"

namespace {

// The hours label is black when a pair passes its check and red otherwise, as inputCheck and
// opening compare.
const QString blackHoursStyle = QStringLiteral("color: rgb(0, 0, 0);");
const QString redHoursStyle = QStringLiteral("color: rgb(255, 0, 0);");
// The dialog's messages, compared word for word; any change to the dialog's wording must be made
// here too.
const QString futureText = QStringLiteral("Cannot update event in a future time.");
const QString beforeStartText = QStringLiteral("Event time must be later than the start of working date.");
const QString outBeforeInText = QStringLiteral("The \"IN\" event must be followed by \"OUT\" event.");
const QString spanText = QStringLiteral("Time between \"IN\" and \"OUT\" cannot be more than 24 hours.");
const QString overlapText = QStringLiteral("Event time is overlapped with other events.");
const QString unusableText = QStringLiteral("Please select one event to edit!");

// Chooses the parse format by length: "07:00" (five characters) reads as hh:mm and "06:59:59" as
// hh:mm:ss, which daysAgo then puts on the day that many days back.
QDateTime at(int days, const QString &time)
{
    return daysAgo(days, QTime::fromString(time, time.size() > 5 ? "hh:mm:ss" : "hh:mm"));
}

// Relative to the moment the data function runs, so fromNow(3600) is an hour into the future when
// the row is built.
QDateTime fromNow(int secs)
{
    return QDateTime::currentDateTime().addSecs(secs);
}

// Picks events by position, in the order given; at() throws on an index outside events.
std::vector<AttendanceEvent> picked(const std::vector<AttendanceEvent> &events, const QList<int> &indexes)
{
    std::vector<AttendanceEvent> list;
    for (int index : indexes)
        list.push_back(events.at(std::size_t(index)));
    return list;
}

// E1's events as "IN 3 08:00:00 0" (days before today, time, IsEdited), in
// time order.
QString storedText()
{
    QStringList items;
    for (const AttendanceEvent &event : storedEvents()) {
        const QDateTime time = tmToQDateTime(event.EventTime);
        items << QStringLiteral("%1 %2 %3 %4")
                     .arg(event.EventType == VKR_EVENT_IN ? "IN" : "OUT")
                     .arg(time.date().daysTo(QDate::currentDate()))
                     .arg(time.toString("hh:mm:ss"))
                     .arg(event.IsEdited);
    }
    return items.join(", ");
}

// Owns an EditEvent and shows it on construction; each accessor looks its child up by object name
// on every call, so it always reaches the live widget.
class EditDialog
{
public:
    // acceptedSystemChange passes straight to the dialog; leaving it false lets the clock-change
    // question be asked on OK.
    explicit EditDialog(const std::vector<AttendanceEvent> &events, bool acceptedSystemChange = false)
        : dialog(nullptr, events, acceptedSystemChange)
    {
        dialog.show();
    }

    QDateTimeEdit *inDate() { return child<QDateTimeEdit>(&dialog, "detCheckIn"); }
    QTimeEdit *inTime() { return child<QTimeEdit>(&dialog, "timeCheckIn"); }
    QDateTimeEdit *outDate() { return child<QDateTimeEdit>(&dialog, "detCheckOut"); }
    QTimeEdit *outTime() { return child<QTimeEdit>(&dialog, "timeCheckOut"); }
    QPushButton *ok() { return child<QPushButton>(&dialog, "btOk"); }
    QLabel *hours() { return child<QLabel>(&dialog, "lblHourCount"); }
    QLabel *error() { return child<QLabel>(&dialog, "lblError"); }

    // A valid change and back: OK is enabled by the first valid change.
    void enableOk()
    {
        // One second forward and back leaves the time as it was. A row can then set times equal to
        // the stored ones and still find OK enabled, since the first valid change has already
        // happened.
        inTime()->setTime(inTime()->time().addSecs(1));
        inTime()->setTime(inTime()->time().addSecs(-1));
    }

    // The OUT row first: in single mode it is disabled and not read.
    void setInputs(const QDateTime &in, const QDateTime &out)
    {
        // In single mode the OUT row is disabled; only the IN row is written, and out may be an
        // invalid QDateTime.
        if (outDate()->isEnabled())
            setRow(outDate(), outTime(), out);
        setRow(inDate(), inTime(), in);
    }

    // Public, so tests read its result, its signals and its children directly.
    EditEvent dialog;
};

} // namespace

class EditEventTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opening_data();
    void opening();
    void inputCheck_data();
    void inputCheck();
    void okFollowsTheFirstValidChange();
    void calendarPagingEnablesOk();
    void returnAfterAFailedChangeKeepsTheDialog_data();
    void returnAfterAFailedChangeKeepsTheDialog();
    void writes_data();
    void writes();
    void refusals_data();
    void refusals();
    void anotherProgramMeanwhile_data();
    void anotherProgramMeanwhile();
    void clockQuestion_data();
    void clockQuestion();
    void keyReleaseClearsTheError_data();
    void keyReleaseClearsTheError();
    void typedTimeIsStored_data();
    void typedTimeIsStored();
    void repeatedHourKeepsTheUntouchedPass_data();
    void repeatedHourKeepsTheUntouchedPass();
    void pairThroughAClockChangeSavesUnchanged_data();
    void pairThroughAClockChangeSavesUnchanged();
    void repeatedHourTakesThePassThatFits_data();
    void repeatedHourTakesThePassThatFits();

private:
    // Owned by the test; created in init and deleted in cleanup.
    TestDatabase *m_db = nullptr;
};

void EditEventTest::initTestCase()
{
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    // The language is set once for the whole suite; typedTimeIsStored switches it only within a
    // scope.
    setLanguage(QStringLiteral("default"));
}

void EditEventTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // Cleared for every test, so the flag that clockQuestion sets does not make later tests meet
    // the clock question.
    flagClockChange(false);
    storeEmployee();
}

void EditEventTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void EditEventTest::opening_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QString>("mode"); // "pair", "single" or "none"
    QTest::addColumn<int>("inRow");    // index of the stored event in the IN row
    QTest::addColumn<int>("outRow");   // the same for the OUT row; -1 none
    QTest::addColumn<QString>("hours");
    QTest::addColumn<bool>("okEnabled");

    const QString twoPairs = "IN 3 08:00, OUT 3 16:00, IN 2 08:00, OUT 2 16:30";
    // The hours label shows two decimals: 08:00 to 16:00 is 8 hours, "8.00".
    QTest::newRow("IN then OUT: a pair") << twoPairs << QList<int>{0, 1} << "pair" << 0 << 1 << "8.00" << false;
    // An OUT followed by an IN makes no pair; the IN (index 2) is edited alone in single mode.
    QTest::newRow("OUT then IN: the second alone")
        << twoPairs << QList<int>{1, 2} << "single" << 2 << -1 << "" << false;
    QTest::newRow("a lone OUT sits in the IN row") << twoPairs << QList<int>{1} << "single" << 1 << -1 << "" << false;
    // Of three events the first two decide: IN 2 08:00 with OUT 2 16:30 is 8.5 hours, shown as
    // "8.50".
    QTest::newRow("three, the first an IN") << twoPairs << QList<int>{2, 3, 0} << "pair" << 2 << 3 << "8.50" << false;
    // Here the first is an OUT, so the second and third (IN 2 and OUT 2) form the pair.
    QTest::newRow("three, the second an IN") << twoPairs << QList<int>{1, 2, 3} << "pair" << 2 << 3 << "8.50" << false;
    // A stored pair one second over 24 hours opens with the span message in the hours label, the
    // label red and OK already enabled.
    QTest::newRow("stored pair over 24 hours: shown, OK left enabled")
        << "IN 3 08:00, OUT 2 08:00:01" << QList<int>{0, 1} << "pair" << 0 << 1 << spanText << true;
    QTest::newRow("no events") << twoPairs << QList<int>{} << "none" << -1 << -1 << "" << false;
    QTest::newRow("four events") << twoPairs << QList<int>{0, 1, 2, 3} << "none" << -1 << -1 << "" << false;
    // The first two are both OUTs, so no pair or single event can be chosen and the dialog is
    // unusable.
    QTest::newRow("three without an IN first or second")
        << twoPairs << QList<int>{1, 3, 0} << "none" << -1 << -1 << "" << false;
}

void EditEventTest::opening()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, given);
    QFETCH(QString, mode);
    QFETCH(int, inRow);
    QFETCH(int, outRow);
    QFETCH(QString, hours);
    QFETCH(bool, okEnabled);

    const std::vector<AttendanceEvent> events = storeEvents(stored);
    EditDialog edit(picked(events, given));
    QCOMPARE(edit.dialog.windowTitle(), QStringLiteral("Edit Employee Attendance Event"));
    QCOMPARE(edit.inDate()->displayFormat(), QStringLiteral("MM/dd/yyyy"));
    QCOMPARE(edit.ok()->isEnabled(), okEnabled);
    QVERIFY(child<QPushButton>(&edit.dialog, "btCancel")->isDefault());
    // The radio buttons only show the mode and are never enabled for the user; OUT is never
    // checked.
    for (const char *radio : {"radAll", "radIn", "radOut"})
        QVERIFY(!child<QRadioButton>(&edit.dialog, radio)->isEnabled());
    QVERIFY(!child<QRadioButton>(&edit.dialog, "radOut")->isChecked());

    // An unusable selection shows the error and disables the IN row, and the test ends there since
    // no times are shown.
    if (mode == "none") {
        QCOMPARE(edit.error()->text(), unusableText);
        QVERIFY(edit.error()->isVisible());
        QVERIFY(!edit.inDate()->isEnabled());
        QVERIFY(!edit.inTime()->isEnabled());
        return;
    }
    QVERIFY(edit.error()->isHidden());
    QCOMPARE(child<QRadioButton>(&edit.dialog, "radAll")->isChecked(), mode == "pair");
    QCOMPARE(child<QRadioButton>(&edit.dialog, "radIn")->isChecked(), mode == "single");
    QCOMPARE(rowTime(edit.inDate(), edit.inTime()), tmToQDateTime(events.at(std::size_t(inRow)).EventTime));
    QVERIFY(edit.inDate()->isEnabled());
    QCOMPARE(edit.hours()->text(), hours);
    if (outRow >= 0) {
        QCOMPARE(rowTime(edit.outDate(), edit.outTime()), tmToQDateTime(events.at(std::size_t(outRow)).EventTime));
        QVERIFY(edit.outDate()->isEnabled());
        QCOMPARE(edit.hours()->styleSheet(), okEnabled ? redHoursStyle : blackHoursStyle);
    } else {
        // In single mode the OUT row shows today's date and stays disabled.
        QCOMPARE(edit.outDate()->date(), QDate::currentDate());
        QVERIFY(!edit.outDate()->isEnabled());
        QVERIFY(!edit.outTime()->isEnabled());
    }
}

void EditEventTest::inputCheck_data()
{
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("passes");

    const QList<int> pair{0, 1};
    const QList<int> single{1};
    QTest::newRow("pair of 8 hours") << pair << at(3, "07:00") << at(3, "15:00") << "8.00" << true;
    QTest::newRow("OUT at its IN") << pair << at(3, "07:00") << at(3, "07:00") << "0.00" << true;
    // One second before the IN already fails, so an OUT equal to its IN ("0.00") is the earliest
    // allowed.
    QTest::newRow("OUT a second before its IN")
        << pair << at(3, "07:00") << at(3, "06:59:59") << outBeforeInText << false;
    // Exactly 24 hours passes and one second more fails, so the 24-hour limit includes its end.
    QTest::newRow("exactly 24 hours") << pair << at(3, "07:00") << at(2, "07:00") << "24.00" << true;
    QTest::newRow("24 hours and a second") << pair << at(3, "07:00") << at(2, "07:00:01") << spanText << false;
    QTest::newRow("pair ending in the future") << pair << fromNow(-3600) << fromNow(3600) << futureText << false;
    // at(401) falls before the employee's start date and at(3) does not, as these rows expect.
    QTest::newRow("pair before the start date")
        << pair << at(401, "07:00") << at(401, "08:00") << beforeStartText << false;
    // A single event has no span to show, so the label stays empty.
    QTest::newRow("single event moved") << single << at(3, "17:00") << QDateTime() << "" << true;
    QTest::newRow("single event in the future") << single << fromNow(3600) << QDateTime() << futureText << false;
    QTest::newRow("single event before the start date")
        << single << at(401, "17:00") << QDateTime() << beforeStartText << false;
}

void EditEventTest::inputCheck()
{
    QFETCH(QList<int>, given);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(QString, label);
    QFETCH(bool, passes);

    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00");
    EditDialog edit(picked(events, given));
    edit.setInputs(in, out);
    QCOMPARE(edit.hours()->text(), label);
    // Only a passing pair turns the hours black; single mode keeps the red style even when the
    // change passes.
    if (passes && given.size() == 2)
        QCOMPARE(edit.hours()->styleSheet(), blackHoursStyle);
    else
        QCOMPARE(edit.hours()->styleSheet(), redHoursStyle);
    // The checks run on each change write only the hours label; the error label is filled only
    // when OK is pressed.
    QVERIFY(edit.error()->text().isEmpty());
}

void EditEventTest::okFollowsTheFirstValidChange()
{
    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00");
    EditDialog edit(events);
    // The first change is invalid (OUT 07:00 before IN 08:00), so OK stays disabled.
    edit.outTime()->setTime(QTime(7, 0));
    QCOMPARE(edit.hours()->text(), outBeforeInText);
    QVERIFY(!edit.ok()->isEnabled());

    // The first valid change enables OK and makes it the default button instead of Cancel.
    edit.outTime()->setTime(QTime(17, 0));
    QCOMPARE(edit.hours()->text(), QStringLiteral("9.00"));
    QVERIFY(edit.ok()->isEnabled());
    QVERIFY(edit.ok()->isDefault());

    // Once enabled, OK stays so; the failure shows in the hours label.
    edit.outTime()->setTime(QTime(7, 0));
    QCOMPARE(edit.hours()->text(), outBeforeInText);
    QVERIFY(edit.ok()->isEnabled());
}

void EditEventTest::returnAfterAFailedChangeKeepsTheDialog_data()
{
    QTest::addColumn<bool>("validChangeFirst");
    QTest::addColumn<QString>("hoursText");
    QTest::addColumn<QString>("errorText");

    // E1 starts today, after the pair: every change fails and OK stays
    // disabled, so Return does nothing.
    QTest::newRow("first change fails") << false << beforeStartText << QString();
    // OK is enabled: Return runs it, which refuses and says why.
    QTest::newRow("after a valid change") << true << QString() << outBeforeInText;
}

// A change that fails the check, then Return through the window: the dialog
// stays open with the typed time, and nothing is stored.
void EditEventTest::returnAfterAFailedChangeKeepsTheDialog()
{
    QFETCH(bool, validChangeFirst);
    QFETCH(QString, hoursText);
    QFETCH(QString, errorText);

    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00");
    // Moving the employee's start to today's midnight puts the pair, three days back, before the
    // start, so every time typed into it fails.
    if (!validChangeFirst)
        execSql("update Employees set StartedDay = '" + QDate::currentDate().toString("yyyy-MM-dd").toStdString()
                + " 00:00:00'");
    EditDialog edit(events);
    QVERIFY(showActive(&edit.dialog));
    if (validChangeFirst)
        typeThroughWindow(edit.outTime(), QStringLiteral("05:00:00 PM"), Qt::Key_Tab);
    // Return goes through the window and reaches OK only when OK is enabled and default.
    typeThroughWindow(edit.outTime(), QStringLiteral("07:00:00 AM"), Qt::Key_Return);

    QVERIFY(edit.dialog.isVisible());
    QCOMPARE(edit.outTime()->time(), QTime(7, 0));
    QCOMPARE(edit.hours()->text(), hoursText);
    QCOMPARE(edit.error()->text(), errorText);
    QCOMPARE(edit.ok()->isEnabled(), validChangeFirst);
    QVERIFY(edit.ok()->isDefault());
    // Neither path writes: the stored pair is unchanged and not marked edited.
    QCOMPARE(storedText(), QStringLiteral("IN 3 08:00:00 0, OUT 3 16:00:00 0"));
}

void EditEventTest::calendarPagingEnablesOk()
{
    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00");
    EditDialog edit(events);
    QVERIFY(!edit.ok()->isEnabled());
    const QDate monthBefore = edit.outDate()->date().addMonths(-1);
    // Paging the OUT calendar back a month counts as a change and enables OK, even though no date
    // was picked.
    edit.outDate()->calendarWidget()->setCurrentPage(monthBefore.year(), monthBefore.month());
    QVERIFY(edit.ok()->isEnabled());
    QVERIFY(edit.ok()->isDefault());

    // The day of the month stays where the new month has it.
    edit.inDate()->setDate(QDate(2024, 1, 31));
    edit.inDate()->calendarWidget()->setCurrentPage(2024, 2);
    QCOMPARE(edit.inDate()->date(), QDate(2024, 1, 31));
    edit.inDate()->setDate(QDate(2024, 1, 15));
    edit.inDate()->calendarWidget()->setCurrentPage(2024, 2);
    QCOMPARE(edit.inDate()->date(), QDate(2024, 2, 15));
}

void EditEventTest::writes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<QString>("after");

    const QString pair = "IN 3 08:00, OUT 3 16:00";
    // Only the OUT changed, so only the OUT is rewritten and marked; the IN keeps IsEdited 0.
    QTest::newRow("only the OUT changed: the OUT alone") << pair << QList<int>{0, 1} << at(3, "08:00")
                                                         << at(3, "17:00") << "IN 3 08:00:00 0, OUT 3 17:00:00 1";
    // A moved IN rewrites both rows and marks both, even though the OUT time is unchanged.
    QTest::newRow("only the IN changed: both, marked") << pair << QList<int>{0, 1} << at(3, "07:00")
                                                       << at(3, "16:00") << "IN 3 07:00:00 1, OUT 3 16:00:00 1";
    QTest::newRow("both changed") << pair << QList<int>{0, 1} << at(3, "09:00") << at(3, "18:00")
                                  << "IN 3 09:00:00 1, OUT 3 18:00:00 1";
    // The IN may land on the second of the stored OUT because that OUT moves away in the same
    // save.
    QTest::newRow("IN moved onto the stored OUT") << pair << QList<int>{0, 1} << at(3, "16:00") << at(3, "20:00")
                                                  << "IN 3 16:00:00 1, OUT 3 20:00:00 1";
    // Times set back to the stored ones leave both rows untouched, yet the save still reports
    // success.
    QTest::newRow("a change undone saves nothing") << pair << QList<int>{0, 1} << at(3, "08:00") << at(3, "16:00")
                                                   << "IN 3 08:00:00 0, OUT 3 16:00:00 0";
    // A lone OUT edited in the IN row is stored again as an OUT.
    QTest::newRow("a lone OUT keeps its type")
        << pair << QList<int>{1} << at(3, "18:00") << QDateTime() << "IN 3 08:00:00 0, OUT 3 18:00:00 1";
    // OUT then IN selects the IN alone; as the latest event it may move later within its day.
    QTest::newRow("the latest IN alone") << pair + ", IN 2 08:00" << QList<int>{1, 2} << at(2, "09:30") << QDateTime()
                                         << "IN 3 08:00:00 0, OUT 3 16:00:00 0, IN 2 09:30:00 1";
    // The middle pair widens to 06:00 to 20:00 without touching the pairs one day before and one
    // day after it.
    QTest::newRow("a pair between pairs") << pair + ", IN 2 08:00, OUT 2 16:00, IN 1 08:00, OUT 1 16:00"
                                          << QList<int>{2, 3} << at(2, "06:00") << at(2, "20:00")
                                          << "IN 3 08:00:00 0, OUT 3 16:00:00 0, IN 2 06:00:00 1, OUT 2 20:00:00 1, "
                                             "IN 1 08:00:00 0, OUT 1 16:00:00 0";
}

void EditEventTest::writes()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, given);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(QString, after);

    const std::vector<AttendanceEvent> events = storeEvents(stored);
    EditDialog edit(picked(events, given));
    QSignalSpy success(&edit.dialog, &EditEvent::successMessage);
    // OK is enabled also where the times end as stored.
    edit.enableOk();
    edit.setInputs(in, out);
    edit.ok()->click();

    QCOMPARE(edit.error()->text(), QString());
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QStringLiteral("Event was updated successfully."));
    QCOMPARE(edit.dialog.result(), int(QDialog::Accepted));
    QCOMPARE(storedText(), after);
    // A rewritten row carries the Hash of its new content; the others keep theirs.
    for (const AttendanceEvent &original : events) {
        // Each original row is read back by ID, so rows the save left alone are checked too.
        const std::string row = " from Events where ID = " + std::to_string(original.ID);
        const bool edited = intOf("select IsEdited" + row) == 1;
        QCOMPARE(textOf("select Hash" + row) != original.Hash, edited);
        // No save changes the type of any row, edited or not.
        QCOMPARE(intOf("select EventType" + row), original.EventType);
    }
}

void EditEventTest::refusals_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QDateTime>("in");
    QTest::addColumn<QDateTime>("out");
    QTest::addColumn<QString>("text");

    const QString twoPairs = "IN 3 08:00, OUT 3 16:00, IN 2 08:00, OUT 2 16:00";
    // The lone OUT moved to 17:00 is not after the latest other event (OUT 2 16:00), so it is
    // refused with the previous-event message.
    QTest::newRow("single event not after the latest other")
        << twoPairs << QList<int>{1} << at(3, "17:00") << QDateTime()
        << "The current event should be later than the previous event.";
    // The second IN, after an IN with no OUT between, is refused as an overlap.
    QTest::newRow("single event of the latest other's type")
        << "IN 3 08:00, IN 2 08:00" << QList<int>{1} << at(2, "09:00") << QDateTime() << overlapText;
    // An IN on exactly the second of a stored event is refused as a duplicate rather than an
    // overlap.
    QTest::newRow("pair IN on a stored event's second")
        << twoPairs << QList<int>{2, 3} << at(3, "16:00") << at(2, "16:00") << "Time duplicates with other event.";
    // An IN at 12:00 three days back falls inside the stored 08:00 to 16:00 pair.
    QTest::newRow("pair IN inside a stored pair")
        << twoPairs << QList<int>{2, 3} << at(3, "12:00") << at(2, "10:00") << overlapText;
    // Moving the OUT to 17:00 would make the pair cover the stored 14:00 to 16:00 pair.
    QTest::newRow("pair OUT moved over a stored pair")
        << "IN 3 08:00, OUT 3 12:00, IN 3 14:00, OUT 3 16:00" << QList<int>{0, 1} << at(3, "08:00")
        << at(3, "17:00") << overlapText;
    QTest::newRow("pair ending in the future") << twoPairs << QList<int>{2, 3} << fromNow(-7200) << fromNow(3600)
                                               << futureText;
}

void EditEventTest::refusals()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, given);
    QFETCH(QDateTime, in);
    QFETCH(QDateTime, out);
    QFETCH(QString, text);

    const std::vector<AttendanceEvent> events = storeEvents(stored);
    // Snapshot taken before the dialog opens, so the check below proves the refusal stored
    // nothing.
    const QString before = storedText();
    EditDialog edit(picked(events, given));
    QSignalSpy success(&edit.dialog, &EditEvent::successMessage);
    edit.enableOk();
    edit.setInputs(in, out);
    edit.ok()->click();

    QCOMPARE(edit.error()->text(), text);
    QVERIFY(edit.error()->isVisible());
    QCOMPARE(edit.error()->styleSheet(), QLatin1String(errorLineStyleSheet));
    // A refusal keeps the dialog open with the error shown, so the user can correct the times.
    QVERIFY(edit.dialog.isVisible());
    QCOMPARE(success.count(), 0);
    QCOMPARE(storedText(), before);
}

void EditEventTest::anotherProgramMeanwhile_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("beforeOpening");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("copies");

    // IN_ID and OUT_ID name the pair IN 3 08:00 / OUT 3 16:00, which the
    // dialog, open on it, moves to 10:00 / 18:00. Another program writes
    // while the dialog is open, or before the page read the rows.
    const int refused = EditEvent::RowChanged;
    // Accepted is the result for rows where the dialog still saves despite the other write.
    const int saved = QDialog::Accepted;
    const QString moved = "IN 3 10:00:00 1, OUT 3 18:00:00 1";
    // The name and department copies that the fixture stores with each of the two events.
    const QString ownCopies = "Ada Lind/Other, Ada Lind/Other";
    // Moves the OUT seven hours earlier, from 16:00 to 09:00, and changes its Hash as well.
    const QString moveOut = "update Events set EventTime = datetime(EventTime, '-7 hours'), Hash = 'moved' "
                            "where ID = OUT_ID";
    // Rewrites only the name and department copies; the times and Hash stay as they were.
    const QString copies = "update Events set EmployeeName = 'Ada Berg', DeptName = 'Sales'";
    QTest::newRow("another server moved the OUT")
        << moveOut << false << QByteArray("UTC") << refused << "IN 3 08:00:00 0, OUT 3 09:00:00 0" << ownCopies;
    QTest::newRow("the OUT moved, east of UTC") << moveOut << false << QByteArray("Asia/Tokyo") << refused
                                                << "IN 3 08:00:00 0, OUT 3 09:00:00 0" << ownCopies;
    QTest::newRow("the OUT moved, west of UTC") << moveOut << false << QByteArray("America/New_York") << refused
                                                << "IN 3 08:00:00 0, OUT 3 09:00:00 0" << ownCopies;
    // The sqlite3 shell moves the OUT and leaves its Hash.
    const QString moveOutKeepingHash = "update Events set EventTime = datetime(EventTime, '-7 hours') "
                                       "where ID = OUT_ID";
    QTest::newRow("the OUT moved, Hash kept") << moveOutKeepingHash << false << QByteArray("UTC") << refused
                                              << "IN 3 08:00:00 0, OUT 3 09:00:00 0" << ownCopies;
    QTest::newRow("the OUT moved, Hash kept, east of UTC")
        << moveOutKeepingHash << false << QByteArray("Asia/Tokyo") << refused << "IN 3 08:00:00 0, OUT 3 09:00:00 0"
        << ownCopies;
    QTest::newRow("the OUT moved, Hash kept, west of UTC")
        << moveOutKeepingHash << false << QByteArray("America/New_York") << refused
        << "IN 3 08:00:00 0, OUT 3 09:00:00 0" << ownCopies;
    // With both rows gone, storedText is empty and group_concat over no rows yields NULL.
    QTest::newRow("the pair deleted") << "delete from Events where ID in (IN_ID, OUT_ID)" << false
                                      << QByteArray("UTC") << refused << QString() << QString();
    QTest::newRow("the OUT deleted") << "delete from Events where ID = OUT_ID" << false << QByteArray("UTC")
                                     << refused << "IN 3 08:00:00 0" << "Ada Lind/Other";
    // Time and type stay as they were, but a different Hash on the same ID still counts as a
    // changed row.
    QTest::newRow("the IN replaced under its ID")
        << "update Events set Hash = 'other', IsEdited = 1 where ID = IN_ID" << false << QByteArray("UTC")
        << refused << "IN 3 08:00:00 1, OUT 3 16:00:00 0" << ownCopies;
    QTest::newRow("name and department copies written meanwhile stay")
        << copies << false << QByteArray("UTC") << saved << moved << "Ada Berg/Sales, Ada Berg/Sales";
    QTest::newRow("copies kept, east of UTC")
        << copies << false << QByteArray("Asia/Tokyo") << saved << moved << "Ada Berg/Sales, Ada Berg/Sales";
    QTest::newRow("copies kept, west of UTC") << copies << false << QByteArray("America/New_York") << saved
                                              << moved << "Ada Berg/Sales, Ada Berg/Sales";
    // Written before the dialog opens, so the rows it reads already have an empty Hash on the IN,
    // NULL on the OUT and NULL IsEdited; the save still goes through.
    QTest::newRow("rows another tool stored without Hash or IsEdited")
        << "update Events set Hash = case when ID = IN_ID then '' else NULL end, IsEdited = NULL" << true
        << QByteArray("UTC") << saved << moved << ownCopies;
}

void EditEventTest::anotherProgramMeanwhile()
{
    QFETCH(QString, write);
    QFETCH(bool, beforeOpening);
    QFETCH(QByteArray, zone);
    QFETCH(int, result);
    QFETCH(QString, after);
    QFETCH(QString, copies);

    ScopedTimeZone tz(zone.constData());
    const std::vector<AttendanceEvent> stored = storeEvents("IN 3 08:00, OUT 3 16:00");
    // The placeholders become the real row IDs before the statement runs.
    const std::string statement = QString(write)
                                      .replace("IN_ID", QString::number(stored[0].ID))
                                      .replace("OUT_ID", QString::number(stored[1].ID))
                                      .toStdString();
    OtherProgram other(m_db->path());
    if (beforeOpening)
        other.exec(statement);
    // The dialog is given the rows as read now, after any write made before opening.
    EditDialog edit(storedEvents());
    QSignalSpy success(&edit.dialog, &EditEvent::successMessage);
    // OK is enabled before the other program writes, so the write falls between the first change
    // and the click.
    edit.enableOk();
    if (!beforeOpening)
        other.exec(statement);
    edit.setInputs(at(3, "10:00"), at(3, "18:00"));
    edit.ok()->click();

    QCOMPARE(edit.dialog.result(), result);
    QCOMPARE(success.count(), result == QDialog::Accepted ? 1 : 0);
    QCOMPARE(storedText(), after);
    // group_concat follows ID order, so the copies appear IN first. textOf renders a NULL result
    // as "<null>", which the deleted-pair row expects.
    QCOMPARE(QString::fromStdString(textOf("select group_concat(EmployeeName || '/' || DeptName, ', ') from "
                                           "(select * from Events order by ID)")),
             copies.isEmpty() ? QStringLiteral("<null>") : copies);
}

void EditEventTest::clockQuestion_data()
{
    QTest::addColumn<bool>("acceptedBefore");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("written");

    // A change accepted on an earlier page skips the question; otherwise it is asked, No keeps the
    // dialog open unsaved, and Yes goes on to save.
    QTest::newRow("accepted on the page before") << true << false << false << true;
    QTest::newRow("No keeps the dialog open") << false << false << true << false;
    QTest::newRow("Yes goes on") << false << true << true << true;
}

void EditEventTest::clockQuestion()
{
    QFETCH(bool, acceptedBefore);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, written);

    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00");
    // Marks the system clock as changed, the condition for asking before saving.
    flagClockChange(true);
    MessageBoxRecorder boxes;
    boxes.answerQuestions(answer);
    EditDialog edit(events, acceptedBefore);
    QSignalSpy accepted(&edit.dialog, &EditEvent::acceptedSystemChange);
    edit.setInputs(at(3, "08:00"), at(3, "17:00"));
    edit.ok()->click();

    QCOMPARE(boxes.requests().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(boxes.requests().front().title, QStringLiteral("Edit Event"));
        QCOMPARE(boxes.requests().front().text,
                 QStringLiteral("System clock has been changed. Do you want to continue?"));
        // The question defaults to No, so pressing Enter at the box does not go on.
        QCOMPARE(boxes.requests().front().defaultButton, QMessageBox::No);
    }
    // acceptedSystemChange fires only when the user answers Yes here, not when the change was
    // already accepted.
    QCOMPARE(accepted.count(), asked && answer ? 1 : 0);
    QCOMPARE(storedText(), written ? QStringLiteral("IN 3 08:00:00 0, OUT 3 17:00:00 1")
                                   : QStringLiteral("IN 3 08:00:00 0, OUT 3 16:00:00 0"));
    // A save closes the dialog; an answer of No leaves it shown.
    QCOMPARE(edit.dialog.isVisible(), !written);
}

void EditEventTest::keyReleaseClearsTheError_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("clears");

    QTest::newRow("a letter") << int(Qt::Key_A) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << false;
}

void EditEventTest::keyReleaseClearsTheError()
{
    QFETCH(int, key);
    QFETCH(bool, clears);

    // Two INs with the second given alone produce the overlap refusal, so the error label has text
    // before the key release.
    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, IN 2 08:00");
    EditDialog edit(picked(events, {1}));
    edit.setInputs(at(2, "09:00"), QDateTime());
    edit.ok()->click();
    QCOMPARE(edit.error()->text(), overlapText);

    // The release reaches the dialog from the field that has the focus.
    edit.inTime()->setFocus();
    QTest::keyRelease(edit.inTime(), Qt::Key(key));
    // Return and Enter leave the error in place, while any other released key clears it.
    QCOMPARE(edit.error()->text().isEmpty(), clears);
    if (clears)
        QCOMPARE(edit.error()->styleSheet(), QStringLiteral("border-image:none;background-color:none;"));
}

void EditEventTest::typedTimeIsStored_data()
{
    // The shared rows supply the language, the text typed, whether it is taken, and the time it
    // gives.
    addTypedTimeRows();
}

// A lone IN three days ago at 09:00, its time typed over as it is shown.
void EditEventTest::typedTimeIsStored()
{
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QTime, time);

    const std::vector<AttendanceEvent> events = storeEvents("IN 3 09:00");
    // The program language is switched only after the events are stored, and only for this test.
    const ScopedProgramLanguage programLanguage(language);
    EditDialog edit(events);
    typeTimeAsUser(edit.inTime(), typed);
    QCOMPARE(timeRefusalShown(edit.inTime()), !taken);
    // A refused entry leaves the shown time at the stored 09:00.
    const QTime expected = taken ? time : QTime(9, 0);
    QCOMPARE(edit.inTime()->time(), expected);
    // OK stays disabled when the typed text changed nothing, and the stored row is then left as it
    // was.
    if (edit.ok()->isEnabled())
        edit.ok()->click();
    const std::vector<AttendanceEvent> stored = storedEvents();
    QCOMPARE(stored.size(), std::size_t(1));
    // The stored instant moves by the difference from 09:00: a taken 09:30 adds 1800 seconds to
    // the original time.
    QCOMPARE(tmToQDateTime(stored.front().EventTime), at(3, "09:00").addSecs(QTime(9, 0).secsTo(expected)));
}


void EditEventTest::repeatedHourKeepsTheUntouchedPass_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("inUtc");
    QTest::addColumn<QDateTime>("outUtc");
    QTest::addColumn<QTime>("newIn");

    // The clocks go back at 03:00 in Berlin on 2026-10-25 and at 02:00 in
    // New York on 2026-11-01: each pair's OUT reads inside the repeated hour,
    // once in the pass before the change and once in the pass after it.
    const auto utc = [](int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    // Berlin: the IN at 00:29:40 UTC reads 02:29:40 summer time, and the OUT at 01:44:39 UTC reads
    // 02:44:39 winter time.
    QTest::newRow("Berlin, OUT after the change")
        << QByteArray("Europe/Berlin") << utc(10, 25, 0, 29, 40) << utc(10, 25, 1, 44, 39) << QTime(2, 20);
    // Both readings are summer time: 00:40 UTC reads 02:40.
    QTest::newRow("Berlin, OUT before the change")
        << QByteArray("Europe/Berlin") << utc(10, 25, 0, 10, 0) << utc(10, 25, 0, 40, 0) << QTime(2, 5);
    // New York: 05:29:40 UTC reads 01:29:40 daylight time, and 06:44:39 UTC reads 01:44:39
    // standard time.
    QTest::newRow("New York, OUT after the change")
        << QByteArray("America/New_York") << utc(11, 1, 5, 29, 40) << utc(11, 1, 6, 44, 39) << QTime(1, 20);
    QTest::newRow("New York, OUT before the change")
        << QByteArray("America/New_York") << utc(11, 1, 5, 10, 0) << utc(11, 1, 5, 40, 0) << QTime(1, 5);
}

// Moving the IN of a pair rewrites its OUT too; an OUT whose reading was left
// as it was keeps its instant.
void EditEventTest::repeatedHourKeepsTheUntouchedPass()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, inUtc);
    QFETCH(QDateTime, outUtc);
    QFETCH(QTime, newIn);

    const ScopedTimeZone local(zone.constData());
    storeEventAtInstant(VKR_EVENT_IN, inUtc);
    storeEventAtInstant(VKR_EVENT_OUT, outUtc);

    EditDialog edit(storedEvents());
    const QDateTime shownOut = rowTime(edit.outDate(), edit.outTime());
    // The OUT row shows the local reading of the stored instant, which does not say which pass it
    // lies in.
    QCOMPARE(shownOut.time(), outUtc.toLocalTime().time());
    edit.enableOk();
    // The OUT is written back with the same reading it showed, so the dialog must keep the stored
    // instant rather than choose a pass from the reading.
    edit.setInputs(QDateTime(shownOut.date(), newIn), shownOut);
    edit.ok()->click();
    QCOMPARE(edit.error()->text(), QString());
    QCOMPARE(edit.dialog.result(), int(QDialog::Accepted));

    const std::vector<AttendanceEvent> after = storedEvents();
    QCOMPARE(after.size(), std::size_t(2));
    QCOMPARE(after.at(1).EventType, int(VKR_EVENT_OUT));
    // The rewritten OUT keeps its original UTC instant in both passes.
    QCOMPARE(tmToQDateTime(after.at(1).EventTime).toUTC(), outUtc);
}

void EditEventTest::pairThroughAClockChangeSavesUnchanged_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("inUtc");
    QTest::addColumn<QDateTime>("outUtc");
    QTest::addColumn<QString>("hours");

    // The clocks go back at 03:00 in Berlin on 2026-10-25 and at 02:00 in
    // New York on 2026-11-01, forward at 02:00 on 2026-03-29 and 2026-03-08.
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
    };
    // 02:50 summer time, then 02:10 winter time.
    QTest::newRow("Berlin, OUT reads earlier") << QByteArray("Europe/Berlin") << utc(10, 25, 0, 50)
                                               << utc(10, 25, 1, 10) << "0.33";
    // 02:50, then 03:10, a week before.
    QTest::newRow("Berlin, a week earlier") << QByteArray("Europe/Berlin") << utc(10, 18, 0, 50)
                                            << utc(10, 18, 1, 10) << "0.33";
    // 01:50 winter time, then 03:05 summer time.
    QTest::newRow("Berlin, over the spring gap") << QByteArray("Europe/Berlin") << utc(3, 29, 0, 50)
                                                 << utc(3, 29, 1, 5) << "0.25";
    // 01:50 daylight time, then 01:10 standard time.
    QTest::newRow("New York, OUT reads earlier") << QByteArray("America/New_York") << utc(11, 1, 5, 50)
                                                 << utc(11, 1, 6, 10) << "0.33";
    // New York in spring: 06:50 UTC reads 01:50 standard time, and 07:05 UTC reads 03:05 daylight
    // time. The 15 minutes between them show as "0.25".
    QTest::newRow("New York, over the spring gap") << QByteArray("America/New_York") << utc(3, 8, 6, 50)
                                                   << utc(3, 8, 7, 5) << "0.25";
}

// A stored pair whose OUT reads earlier than its IN in the hour repeated when
// daylight saving ends: the dialog shows its hours, and a change typed and
// taken back leaves OK to save the pair as it was.
void EditEventTest::pairThroughAClockChangeSavesUnchanged()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, inUtc);
    QFETCH(QDateTime, outUtc);
    QFETCH(QString, hours);

    const ScopedTimeZone local(zone.constData());
    storeEventAtInstant(VKR_EVENT_IN, inUtc);
    storeEventAtInstant(VKR_EVENT_OUT, outUtc);

    EditDialog edit(storedEvents());
    // The window must be active for the mouse and key events below to reach the time editor.
    QVERIFY(QTest::qWaitForWindowActive(&edit.dialog));
    // Hours come from the two instants, not the readings: 20 minutes shows as "0.33" even though
    // the OUT reads earlier than the IN.
    QCOMPARE(edit.hours()->text(), hours);

    // The hour of the IN one up and back down, at the keyboard.
    auto *inLine = edit.inTime()->findChild<QLineEdit *>();
    QVERIFY(inLine);
    // A click three pixels from the left edge puts the cursor in the hour section, so Up and Down
    // change the hour.
    QTest::mouseClick(inLine, Qt::LeftButton, Qt::NoModifier, QPoint(3, inLine->height() / 2));
    QVERIFY(edit.inTime()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Up then Down returns the IN to its stored reading, yet OK stays enabled from the change.
    QCOMPARE(edit.inTime()->time(), inUtc.toLocalTime().time());
    QCOMPARE(edit.hours()->text(), hours);
    QVERIFY(edit.ok()->isEnabled());

    QTest::mouseClick(edit.ok(), Qt::LeftButton);
    QCOMPARE(edit.error()->text(), QString());
    QCOMPARE(edit.dialog.result(), int(QDialog::Accepted));
    const std::vector<AttendanceEvent> after = storedEvents();
    QCOMPARE(after.size(), std::size_t(2));
    // The unchanged pair is saved with both instants as they were stored, across the clock change.
    QCOMPARE(tmToQDateTime(after.at(0).EventTime).toUTC(), inUtc);
    QCOMPARE(tmToQDateTime(after.at(1).EventTime).toUTC(), outUtc);
}

void EditEventTest::repeatedHourTakesThePassThatFits_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("inUtc");
    QTest::addColumn<QDateTime>("outUtc");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QDateTime>("savedInUtc");
    QTest::addColumn<QDateTime>("savedOutUtc");

    // The clocks go back at 03:00 in Berlin on 2026-10-25 (UTC+2 to UTC+1)
    // and at 02:00 in New York on 2026-11-01 (UTC-4 to UTC-5).
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
    };
    // 01:30 summer time to 02:30 winter time; either pass of 02:35 follows
    // the IN, so the OUT stays in winter time.
    QTest::newRow("Berlin, OUT moved within its pass")
        << QByteArray("Europe/Berlin") << utc(10, 24, 23, 30) << utc(10, 25, 1, 30) << "OUT" << "02:35:00 AM"
        << "2.08" << utc(10, 24, 23, 30) << utc(10, 25, 1, 35);
    // 02:45 summer time to 02:15 winter time: 02:20 follows the IN only in
    // winter time.
    QTest::newRow("Berlin, OUT only after the IN in winter time")
        << QByteArray("Europe/Berlin") << utc(10, 25, 0, 45) << utc(10, 25, 1, 15) << "OUT" << "02:20:00 AM"
        << "0.58" << utc(10, 25, 0, 45) << utc(10, 25, 1, 20);
    // 02:10 to 02:40, both winter time: 02:50 comes before the OUT only in
    // summer time.
    QTest::newRow("Berlin, IN only before the OUT in summer time")
        << QByteArray("Europe/Berlin") << utc(10, 25, 1, 10) << utc(10, 25, 1, 40) << "IN" << "02:50:00 AM"
        << "0.83" << utc(10, 25, 0, 50) << utc(10, 25, 1, 40);
    // 02:10 summer time to 03:00 winter time: either pass of 02:20 comes
    // before the OUT, so the IN stays in summer time.
    QTest::newRow("Berlin, IN moved within its pass")
        << QByteArray("Europe/Berlin") << utc(10, 25, 0, 10) << utc(10, 25, 2, 0) << "IN" << "02:20:00 AM"
        << "1.67" << utc(10, 25, 0, 20) << utc(10, 25, 2, 0);
    // New York: 04:30 UTC reads 00:30 and 06:30 UTC reads 01:30 standard time. A typed 01:35 stays
    // in standard time (06:35 UTC), and 2 hours 5 minutes shows as "2.08".
    QTest::newRow("New York, OUT moved within its pass")
        << QByteArray("America/New_York") << utc(11, 1, 4, 30) << utc(11, 1, 6, 30) << "OUT" << "01:35:00 AM"
        << "2.08" << utc(11, 1, 4, 30) << utc(11, 1, 6, 35);
    // IN 05:45 UTC reads 01:45 daylight time and OUT 06:15 UTC reads 01:15 standard time. A typed
    // 01:20 follows the IN only in standard time, giving 06:20 UTC, 35 minutes, "0.58".
    QTest::newRow("New York, OUT only after the IN in standard time")
        << QByteArray("America/New_York") << utc(11, 1, 5, 45) << utc(11, 1, 6, 15) << "OUT" << "01:20:00 AM"
        << "0.58" << utc(11, 1, 5, 45) << utc(11, 1, 6, 20);
    // Both are standard time (01:10 and 01:40). A typed 01:50 comes before the OUT only in
    // daylight time, so the IN becomes 05:50 UTC, 50 minutes, "0.83".
    QTest::newRow("New York, IN only before the OUT in daylight time")
        << QByteArray("America/New_York") << utc(11, 1, 6, 10) << utc(11, 1, 6, 40) << "IN" << "01:50:00 AM"
        << "0.83" << utc(11, 1, 5, 50) << utc(11, 1, 6, 40);
}

// A time typed into a row reads twice in the hour repeated when daylight
// saving ends: the dialog takes the pass that keeps the IN before its OUT,
// where both do the pass of the time replaced, and saves the pair whose
// hours it shows.
void EditEventTest::repeatedHourTakesThePassThatFits()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, inUtc);
    QFETCH(QDateTime, outUtc);
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, hours);
    QFETCH(QDateTime, savedInUtc);
    QFETCH(QDateTime, savedOutUtc);

    const ScopedTimeZone local(zone.constData());
    storeEventAtInstant(VKR_EVENT_IN, inUtc);
    storeEventAtInstant(VKR_EVENT_OUT, outUtc);

    EditDialog edit(storedEvents());
    QVERIFY(QTest::qWaitForWindowActive(&edit.dialog));
    // The typed text goes into the IN or OUT editor, as the row names.
    typeTimeAsUser(row == "IN" ? edit.inTime() : edit.outTime(), typed);
    // The hours already reflect the pass chosen before OK, and the save below stores that same
    // pair.
    QCOMPARE(edit.hours()->text(), hours);
    QVERIFY(edit.ok()->isEnabled());

    QTest::mouseClick(edit.ok(), Qt::LeftButton);
    QCOMPARE(edit.error()->text(), QString());
    QCOMPARE(edit.dialog.result(), int(QDialog::Accepted));
    const std::vector<AttendanceEvent> after = storedEvents();
    QCOMPARE(after.size(), std::size_t(2));
    QCOMPARE(tmToQDateTime(after.at(0).EventTime).toUTC(), savedInUtc);
    QCOMPARE(tmToQDateTime(after.at(1).EventTime).toUTC(), savedOutUtc);
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(EditEventTest)
#include "tst_editevent.moc"
