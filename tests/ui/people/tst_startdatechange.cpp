/*
 * Tests of the employee editor when an employee's start working date is moved. Before each test,
 * init builds a fresh database in which E1 started 40 days ago and has two dated Day shift rows,
 * one Leave absence and five events, all placed relative to today. Each test opens ModifyEmployee
 * with a new start date and scripts the confirmation boxes through QuestionAnswers. It then
 * presses OK and compares the database, read back as text in days ago by storedEvents and
 * storedAssignments. The cases cover agreeing, declining either question, failures after the
 * questions, writes by another connection between question and save, and moving the date earlier.
 */
#include <QTest>

#include <functional>

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/attendanceevent.h"
#include "core/exception.h"
#include "core/metatypes.h"
#include "editorfixture.h"
#include "otherprogram.h"
#include "scopedtimezone.h"
#include "services/applicationmode.h"
#include "services/exceptionmanager.h"
#include "storage/eventstorage.h"
#include "testdatabase.h"
#include "ui/common/messagebox.h"

namespace {

// Every stored date is counted back from today, and the readers turn dates back into days with
// daysTo, so daysAgo(31) always prints as 31 whatever day the test runs.
QDate daysAgo(int days)
{
    return QDate::currentDate().addDays(-days);
}

// Answers the editor's questions in order and keeps their texts; whileAsked
// runs while a question is open, with its number (from 1).
class QuestionAnswers
{
public:
    explicit QuestionAnswers(QList<bool> answers, std::function<void(int)> whileAsked = {})
        : m_answers(std::move(answers))
        , m_whileAsked(std::move(whileAsked))
    {
        // The lambda captures this, so the object must stay alive while the dialog can still ask
        // questions; the destructor removes the function again.
        setMessageBoxAnswerFunction([this](const MessageBoxRequest &request) {
            // The text is appended before whileAsked runs, so the callback's number is 1 for the
            // first question and 2 for the second.
            asked << request.text;
            titles << request.title;
            if (m_whileAsked)
                m_whileAsked(int(asked.size()));
            // Once the list is used up, every further question is answered false, so an unexpected
            // extra question declines rather than agrees.
            return !m_answers.isEmpty() && m_answers.takeFirst();
        });
    }
    ~QuestionAnswers() { setMessageBoxAnswerFunction({}); }

    QStringList asked;
    QStringList titles;

private:
    QList<bool> m_answers;
    std::function<void(int)> m_whileAsked;
};

// A failed QVERIFY here returns only from this helper; the test is still marked as failed and goes
// on.
void clickOk(QWidget *dialog)
{
    auto *ok = field<QPushButton>(dialog, "btOk");
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Reads E1 back from the database rather than from the dialog, so it shows only what the save
// actually stored.
QDate storedStart()
{
    Employee after;
    employeeDB->getEmployee("E1", &after);
    return dateOf(after.StartedDay);
}

// These must match the dialog's texts exactly; the tests compare them in order: assignments first,
// then events.
const char assignmentsQuestion[] =
    "There are existing assignments set prior to the new start working date. Do you want to delete them?";
const char eventsQuestion[] =
    "There are existing events set prior to the new start working date. Do you want to delete them?";

void storeEvent(int type, const QDate &date, const QTime &time)
{
    AttendanceEvent event;
    // localTm turns the local date and time into the stored time, so the events follow the time
    // zone set by ScopedTimeZone.
    event.EventTime = localTm(date, time);
    event.EventType = type;
    event.EmployeeID = "E1";
    event.EmployeeName = "Ada Lind";
    event.DeptName = "Other";
    insertEventWithLock(&event);
}

// E1's events as "days-ago hh:mm TYPE", in time order.
QString storedEvents()
{
    std::vector<AttendanceEvent> events;
    eventDB->getEvents("E1", &events, 0, -1, nullptr, nullptr);
    QStringList out;
    for (const AttendanceEvent &event : events) {
        const QDateTime time = tmToQDateTime(event.EventTime);
        // The day count is taken from the event's date alone; for example, an OUT stored 31 days
        // ago at 06:00 prints as "31 06:00 OUT".
        out << QString::number(time.date().daysTo(QDate::currentDate())) + " " + time.toString("hh:mm") + " "
                   + (event.EventType == 0 ? "IN" : "OUT");
    }
    return out.join(", ");
}

// E1's dated shift rows, then absence rows, as "from-to" in days ago.
QString storedAssignments()
{
    std::vector<EmployeeShift> shifts;
    // The range 2000 to 2100 covers every row the fixture stores, so nothing is left out by the
    // date window.
    ShiftManager::getDatedShiftAssignments("E1", &shifts, localTm(QDate(2000, 1, 1)), localTm(QDate(2100, 1, 1)),
                                           false);
    std::vector<EmployeeException> absences;
    ExceptionManager::getExceptionAssignments("E1", &absences, localTm(QDate(2000, 1, 1)),
                                              localTm(QDate(2100, 1, 1)));
    QStringList out;
    const auto span = [](const struct tm &from, const struct tm &to) {
        return QString::number(dateOf(from).daysTo(QDate::currentDate())) + "-"
               + QString::number(dateOf(to).daysTo(QDate::currentDate()));
    };
    for (const EmployeeShift &row : shifts)
        out << "shift " + span(row.FromDate, row.ToDate);
    for (const EmployeeException &row : absences)
        out << "absence " + span(row.FromDate, row.ToDate);
    // Sorting makes the text independent of storage order; as strings, "absence" comes before
    // "shift" and "shift 36-21" before "shift 40-32".
    out.sort();
    return out.join(", ");
}

} // namespace

// Moving an edited employee's start working date later: the assignments and
// events before it are trimmed or deleted once the administrator agrees.
// The employee started 40 days ago; the new start is 31 days ago.
class StartDateChangeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void movedLaterTrimsAndDeletes_data();
    void movedLaterTrimsAndDeletes();
    void stoppedSaveChangesNothing_data();
    void stoppedSaveChangesNothing();
    void stoppedSaveAsksAgain();
    void otherProgramMeanwhileChangesNothing_data();
    void otherProgramMeanwhileChangesNothing();
    void movedEarlierAsksNothing();
    void eventAtNewStartStays();
    void failedInsertRestoresAssignments();

private:
    ModifyEmployee *openWithStart(const QDate &start);
    void storeCompany();

    // Created in init and deleted in cleanup, so each test starts from its own database.
    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
    // The dialog gets a pointer to this Employee, so it must outlive every dialog a test opens.
    Employee m_stored;
};

void StartDateChangeTest::initTestCase()
{
    prepareEditorTests();
}

void StartDateChangeTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    m_panels = new FakeCapturePanels(bothIrises());
    // storeCompany reports failures by throwing; QFAIL turns that into a test failure instead of
    // an escaped exception.
    try {
        storeCompany();
    } catch (const std::exception &failure) {
        QFAIL(failure.what());
    }
}

void StartDateChangeTest::storeCompany()
{
    // E1's start is 40 days ago; most tests move it to 31 days ago.
    storeEmployee(daysAgo(40));

    const Shift day = storeShift("Day", QTime(8, 0), QTime(17, 0));
    const auto dated = [&day](int fromAgo, int toAgo) {
        EmployeeShift row;
        row.EmployeeID = "E1";
        row.ShiftID = day.ID;
        row.FromDate = localTm(daysAgo(fromAgo));
        row.ToDate = localTm(daysAgo(toAgo), QTime(23, 59, 59));
        // The weekday is taken from the row's first day.
        row.DayOfWeek = daysAgo(fromAgo).dayOfWeek();
        row.Enabled = 1;
        row.ShiftName = "Day";
        row.StartShift = day.Start;
        row.EndShift = day.End;
        return row;
    };
    // The rows overlap. With a new start 31 days ago, the 40-32 row lies wholly before it and
    // goes, while the 36-21 row is trimmed to 31-21; the expected text is "shift 31-21".
    ShiftManager::assignShifts({dated(36, 21), dated(40, 32)});
    // A night shift that runs into an early one: an overlap on consecutive days.
    storeShift("Night", QTime(22, 0), QTime(6, 0));
    storeShift("Early", QTime(5, 0), QTime(13, 0));

    Exception leave;
    leave.Name = "Leave";
    leave.Paid = localTm(QDate::currentDate(), QTime(8, 0));
    ExceptionManager::addException(leave);
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    // The kind is read back to get the ID given to it on storage, since the absence row must refer
    // to it.
    leave = kinds.at(0);
    EmployeeException absence;
    absence.EmployeeID = "E1";
    absence.ExceptionID = leave.ID;
    // The absence, 38 to 33 days ago, ends before a start 31 days ago, so it is deleted whole.
    absence.FromDate = localTm(daysAgo(38));
    absence.ToDate = localTm(daysAgo(33), QTime(23, 59, 59));
    absence.DayOfWeek = daysAgo(38).dayOfWeek();
    absence.ExceptionName = "Leave";
    ExceptionManager::assignException({absence});

    storeEvent(0, daysAgo(35), QTime(9, 0));
    storeEvent(1, daysAgo(35), QTime(17, 0));
    // The night pair crosses into the new start day: the IN is 32 days ago and the OUT 31 days ago
    // at 06:00. Tests expect both to go, leaving only the 08:00 IN.
    storeEvent(0, daysAgo(32), QTime(22, 0));
    storeEvent(1, daysAgo(31), QTime(6, 0));
    storeEvent(0, daysAgo(31), QTime(8, 0));
}

void StartDateChangeTest::cleanup()
{
    // The panels are freed before the database, the reverse of their creation in init.
    delete m_panels;
    delete m_db;
}

ModifyEmployee *StartDateChangeTest::openWithStart(const QDate &start)
{
    // Reloads E1 each time so m_stored reflects the database as it is now, including changes a
    // test made before opening the dialog.
    employeeDB->getEmployee("E1", &m_stored);
    auto *dialog = new ModifyEmployee(nullptr, "Edit Employee", false, &m_stored);
    // Only the date is changed, and the dialog is not shown; the caller shows it, presses OK and
    // deletes it.
    field<QDateEdit>(dialog, "detHireDate")->setDate(start);
    return dialog;
}

void StartDateChangeTest::movedLaterTrimsAndDeletes_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east of UTC") << QByteArray("Pacific/Auckland");
    QTest::newRow("west of UTC") << QByteArray("America/Los_Angeles");
}

void StartDateChangeTest::movedLaterTrimsAndDeletes()
{
    QFETCH(QByteArray, zone);
    ScopedTimeZone inZone(zone.constData());
    // Rows stored by init used the default zone; the company is rebuilt inside the test's zone so
    // its local dates and times match what the readers expect.
    for (const char *table : {"Events", "EmployeeShift", "EmployeeException", "Employees", "Shifts", "Exceptions"})
        execSql(std::string("delete from ") + table);
    storeCompany();

    // Checks the starting state, so a later mismatch points at the save rather than the fixture.
    QCOMPARE(storedAssignments(), QString("absence 38-33, shift 36-21, shift 40-32"));
    QuestionAnswers answers({true, true});
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    QSignalSpy deleted(dialog, &ModifyEmployee::deletedEvent);
    dialog->show();
    clickOk(dialog);

    QCOMPARE(errorText(dialog), QString());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(answers.asked, QStringList({assignmentsQuestion, eventsQuestion}));
    QCOMPARE(answers.titles.value(0), QString("Confirm To Update The Start Working Date"));
    QCOMPARE(storedAssignments(), QString("shift 31-21"));
    QCOMPARE(storedEvents(), QString("31 08:00 IN"));
    // One deletedEvent signal is expected for E1 with VKR_EVENT_IN.
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).value<std::string>(), std::string("E1"));
    QCOMPARE(deleted.at(0).at(1).value<VKR_EVENT_TYPE>(), VKR_EVENT_IN);
    Employee after;
    employeeDB->getEmployee("E1", &after);
    QCOMPARE(dateOf(after.StartedDay), daysAgo(31));
    delete dialog;
}

// The case is passed to the data table as an int, so no metatype is needed for the enum.
enum class Stop { None, IrisesMissing, WeekdayOverlap, UnreadablePhoto, FailedDelete };

void StartDateChangeTest::stoppedSaveChangesNothing_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("error");
    // Declining the first question ends the questions; the check that asked.size() equals
    // answers.size() confirms the second question never came.
    QTest::newRow("no to assignments") << QList<bool>{false} << int(Stop::None) << QString();
    QTest::newRow("no to events") << QList<bool>{true, false} << int(Stop::None) << QString();
    QTest::newRow("irises missing")
        << QList<bool>{true, true} << int(Stop::IrisesMissing)
        << "Employee was not allowed to use the password or invalid password. Please capture irises!";
    QTest::newRow("weekday overlap") << QList<bool>{true, true} << int(Stop::WeekdayOverlap)
                                     << "The shifts of the consecutive days are overlapped.";
    // "*" stands for any non-empty error text, since the exact message for an unreadable photo is
    // not fixed here.
    QTest::newRow("unreadable photo") << QList<bool>{true, true} << int(Stop::UnreadablePhoto) << QString("*");
    QTest::newRow("failed delete") << QList<bool>{true, true} << int(Stop::FailedDelete)
                                   << "Failed to delete events. Cannot update start working date.";
}

// Every way the save can stop after the questions: nothing the questions
// agreed to is removed, and nothing else is stored.
void StartDateChangeTest::stoppedSaveChangesNothing()
{
    QFETCH(QList<bool>, answers);
    QFETCH(int, stop);
    QFETCH(QString, error);
    const QString eventsBefore = storedEvents();
    const QString assignmentsBefore = storedAssignments();
    QTemporaryDir folder;
    const QString photo = folder.filePath("photo.png");
    QVERIFY(QImage(QSize(40, 40), QImage::Format_RGB32).save(photo, "PNG"));
    ChosenPhoto chosen(photo);
    if (Stop(stop) == Stop::FailedDelete)
        execSql("create trigger refuseDelete before delete on Events begin select raise(abort, 'refused'); end");

    QuestionAnswers answering(answers);
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    QSignalSpy deleted(dialog, &ModifyEmployee::deletedEvent);
    dialog->show();
    if (Stop(stop) == Stop::IrisesMissing)
        m_panels->last->captured.clear();
    if (Stop(stop) == Stop::WeekdayOverlap) {
        // Night on weekday 1 followed by Early on weekday 2 gives the one-hour overlap on
        // consecutive days.
        weekday(dialog, 1)->setCurrentIndex(weekday(dialog, 1)->findText("Night"));
        weekday(dialog, 2)->setCurrentIndex(weekday(dialog, 2)->findText("Early"));
    }
    if (Stop(stop) == Stop::UnreadablePhoto) {
        // The photo is first chosen while it is still a valid PNG, then overwritten, so only the
        // save finds it unreadable.
        QTest::mouseClick(field<QPushButton>(dialog, "btBrowse"), Qt::LeftButton);
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("no picture");
    }
    clickOk(dialog);

    QCOMPARE(answering.asked.size(), answers.size());
    if (error == "*")
        QVERIFY(!errorText(dialog).isEmpty());
    else
        QCOMPARE(errorText(dialog), error);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(storedAssignments(), assignmentsBefore);
    QCOMPARE(storedEvents(), eventsBefore);
    QCOMPARE(deleted.count(), 0);
    // The start stays 40 days ago, as stored by the fixture.
    QCOMPARE(storedStart(), daysAgo(40));
    delete dialog;
}

// A save stopped after the questions, then OK again once the irises are
// captured: the questions come again and their answers are carried out.
void StartDateChangeTest::stoppedSaveAsksAgain()
{
    // Four answers: two for the stopped attempt and two for the second OK.
    QuestionAnswers answers({true, true, true, true});
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    dialog->show();
    m_panels->last->captured.clear();
    clickOk(dialog);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(storedEvents(), QString("35 09:00 IN, 35 17:00 OUT, 32 22:00 IN, 31 06:00 OUT, 31 08:00 IN"));

    // Giving the irises back lets the second OK pass the check that stopped the first.
    m_panels->last->captured = bothIrises();
    clickOk(dialog);
    QCOMPARE(answers.asked.size(), 4);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(storedAssignments(), QString("shift 31-21"));
    QCOMPARE(storedEvents(), QString("31 08:00 IN"));
    QCOMPARE(storedStart(), daysAgo(31));
    delete dialog;
}

void StartDateChangeTest::otherProgramMeanwhileChangesNothing_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("meanwhile");
    // E1's last event before the new start is an IN without its OUT; a
    // check-out stored while the question is open would stay beside it.
    QTest::newRow("check-out stored") << "delete from Events where EventType = 1 and EventTime > datetime('now', '-32 days')"
                                      << "checkout";
    QTest::newRow("start date changed")
        << QString() << "update Employees set StartedDay = datetime(StartedDay, '-1 day') where EmployeeID = 'E1'";
    QTest::newRow("counted event deleted")
        << QString() << "delete from Events where ID = (select min(ID) from Events)";
    QTest::newRow("counted event edited")
        << QString() << "update Events set Hash = 'other', IsEdited = 1 where ID = (select min(ID) from Events)";
    QTest::newRow("event stored before the new start")
        << QString() << "insert into Events(EmployeeID, EventType, EventTime, Hash, IsEdited) "
                        "values('E1', 0, datetime('now', '-34 days'), 'new', 0)";
    QTest::newRow("absence row deleted") << QString() << "delete from EmployeeException";
}

// Another writer between the questions and the save: the save is refused
// with the page's "changed meanwhile" and removes nothing; what the other
// wrote stays.
void StartDateChangeTest::otherProgramMeanwhileChangesNothing()
{
    QFETCH(QString, before);
    QFETCH(QString, meanwhile);
    if (!before.isEmpty())
        execSql(before.toStdString());
    OtherProgram other(m_db->path());
    QString eventsAfterOther;
    QString assignmentsAfterOther;
    // The other write happens while the second, events question is open, which is after the first
    // answer and before the save.
    QuestionAnswers answering({true, true}, [&](int question) {
        if (question != 2)
            return;
        if (meanwhile == "checkout")
            storeEvent(1, daysAgo(31), QTime(6, 0));
        else
            other.exec(meanwhile.toStdString());
        // The state is taken just after the other write, so the expected result includes whatever
        // the other writer changed.
        eventsAfterOther = storedEvents();
        assignmentsAfterOther = storedAssignments();
    });
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    QSignalSpy deleted(dialog, &ModifyEmployee::deletedEvent);
    dialog->show();
    clickOk(dialog);

    QCOMPARE(answering.asked.size(), 2);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(dialog->changedMeanwhile());
    QCOMPARE(storedEvents(), eventsAfterOther);
    QCOMPARE(storedAssignments(), assignmentsAfterOther);
    QCOMPARE(deleted.count(), 0);
    // Only "not 31 days ago" is checked, since the "start date changed" case itself moves the
    // stored start.
    QVERIFY(storedStart() != daysAgo(31));
    delete dialog;
}

void StartDateChangeTest::movedEarlierAsksNothing()
{
    const QString eventsBefore = storedEvents();
    QuestionAnswers answers({});
    // Moving the start to 50 days ago leaves nothing before it, so no question is asked and all
    // rows stay.
    ModifyEmployee *dialog = openWithStart(daysAgo(50));
    pressOk(dialog);
    QCOMPARE(answers.asked, QStringList());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(storedEvents(), eventsBefore);
    QCOMPARE(storedAssignments(), QString("absence 38-33, shift 36-21, shift 40-32"));
    delete dialog;
}

void StartDateChangeTest::eventAtNewStartStays()
{
    execSql("delete from Events");
    // Only two events remain: one before the new start, and one at exactly 00:00 on the new start
    // day, which must be kept.
    storeEvent(1, daysAgo(35), QTime(17, 0));
    storeEvent(0, daysAgo(31), QTime(0, 0));
    QuestionAnswers answers({true, true});
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    pressOk(dialog);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(storedEvents(), QString("31 00:00 IN"));
    delete dialog;
}

void StartDateChangeTest::failedInsertRestoresAssignments()
{
    // Refuses only the trimmed row (31 to 21 days ago, 11 days long), so the
    // original rows can go back.
    execSql("create trigger refuseTrimmed before insert on EmployeeShift "
            "when julianday(new.ToDate) - julianday(new.FromDate) between 10.5 and 11.5 "
            "begin select raise(abort, 'refused'); end");
    // Events are expected to be unchanged after the failed insert.
    const QString eventsBefore = storedEvents();
    QuestionAnswers answers({true, true});
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    pressOk(dialog);

    QVERIFY(!errorText(dialog).isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(answers.asked.size(), 2);
    QCOMPARE(storedEvents(), eventsBefore);
    // Only the two original shift rows are checked for.
    QVERIFY2(storedAssignments().contains("shift 36-21, shift 40-32"), qPrintable(storedAssignments()));
    delete dialog;
}

QTEST_MAIN(StartDateChangeTest)
#include "tst_startdatechange.moc"
