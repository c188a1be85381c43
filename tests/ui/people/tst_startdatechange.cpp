#include <QTest>

#include <QSignalSpy>

#include "core/attendanceevent.h"
#include "core/exception.h"
#include "core/metatypes.h"
#include "editorfixture.h"
#include "services/applicationmode.h"
#include "services/exceptionmanager.h"
#include "storage/eventstorage.h"
#include "testdatabase.h"
#include "ui/common/messagebox.h"

namespace {

QDate daysAgo(int days)
{
    return QDate::currentDate().addDays(-days);
}

// Answers the editor's questions in order and keeps their texts.
class QuestionAnswers
{
public:
    explicit QuestionAnswers(QList<bool> answers)
        : m_answers(std::move(answers))
    {
        setMessageBoxAnswerFunction([this](const MessageBoxRequest &request) {
            asked << request.text;
            titles << request.title;
            return !m_answers.isEmpty() && m_answers.takeFirst();
        });
    }
    ~QuestionAnswers() { setMessageBoxAnswerFunction({}); }

    QStringList asked;
    QStringList titles;

private:
    QList<bool> m_answers;
};

const char assignmentsQuestion[] =
    "There are existing assignments set prior to the new start working date. Do you want to delete them?";
const char eventsQuestion[] =
    "There are existing events set prior to the new start working date. Do you want to delete them?";

void storeEvent(int type, const QDate &date, const QTime &time)
{
    AttendanceEvent event;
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
        out << QString::number(time.date().daysTo(QDate::currentDate())) + " " + time.toString("hh:mm") + " "
                   + (event.EventType == 0 ? "IN" : "OUT");
    }
    return out.join(", ");
}

// E1's dated shift rows, then absence rows, as "from-to" in days ago.
QString storedAssignments()
{
    std::vector<EmployeeShift> shifts;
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

    void movedLaterTrimsAndDeletes();
    void declinedQuestionStopsSave_data();
    void declinedQuestionStopsSave();
    void movedEarlierAsksNothing();
    void eventAtNewStartStays();
    void failedInsertRestoresAssignments();

private:
    ModifyEmployee *openWithStart(const QDate &start);
    void storeCompany();

    TestDatabase *m_db = nullptr;
    FakeCapturePanels *m_panels = nullptr;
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
    try {
        storeCompany();
    } catch (const std::exception &failure) {
        QFAIL(failure.what());
    }
}

void StartDateChangeTest::storeCompany()
{
    storeEmployee(daysAgo(40));

    const Shift day = storeShift("Day", QTime(8, 0), QTime(17, 0));
    const auto dated = [&day](int fromAgo, int toAgo) {
        EmployeeShift row;
        row.EmployeeID = "E1";
        row.ShiftID = day.ID;
        row.FromDate = localTm(daysAgo(fromAgo));
        row.ToDate = localTm(daysAgo(toAgo), QTime(23, 59, 59));
        row.DayOfWeek = daysAgo(fromAgo).dayOfWeek();
        row.Enabled = 1;
        row.ShiftName = "Day";
        row.StartShift = day.Start;
        row.EndShift = day.End;
        return row;
    };
    ShiftManager::assignShifts({dated(36, 21), dated(40, 32)});

    Exception leave;
    leave.Name = "Leave";
    leave.Paid = localTm(QDate::currentDate(), QTime(8, 0));
    ExceptionManager::addException(leave);
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    leave = kinds.at(0);
    EmployeeException absence;
    absence.EmployeeID = "E1";
    absence.ExceptionID = leave.ID;
    absence.FromDate = localTm(daysAgo(38));
    absence.ToDate = localTm(daysAgo(33), QTime(23, 59, 59));
    absence.DayOfWeek = daysAgo(38).dayOfWeek();
    absence.ExceptionName = "Leave";
    ExceptionManager::assignException({absence});

    storeEvent(0, daysAgo(35), QTime(9, 0));
    storeEvent(1, daysAgo(35), QTime(17, 0));
    storeEvent(0, daysAgo(32), QTime(22, 0));
    storeEvent(1, daysAgo(31), QTime(6, 0));
    storeEvent(0, daysAgo(31), QTime(8, 0));
}

void StartDateChangeTest::cleanup()
{
    delete m_panels;
    delete m_db;
}

ModifyEmployee *StartDateChangeTest::openWithStart(const QDate &start)
{
    employeeDB->getEmployee("E1", &m_stored);
    auto *dialog = new ModifyEmployee(nullptr, "Edit Employee", false, &m_stored);
    field<QDateEdit>(dialog, "detHireDate")->setDate(start);
    return dialog;
}

void StartDateChangeTest::movedLaterTrimsAndDeletes()
{
    QCOMPARE(storedAssignments(), QString("absence 38-33, shift 36-21, shift 40-32"));
    QuestionAnswers answers({true, true});
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    QSignalSpy deleted(dialog, &ModifyEmployee::deletedEvent);
    pressOk(dialog);

    QCOMPARE(errorText(dialog), QString());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(answers.asked, QStringList({assignmentsQuestion, eventsQuestion}));
    QCOMPARE(answers.titles.value(0), QString("Confirm To Update The Start Working Date"));
    QCOMPARE(storedAssignments(), QString("shift 31-21"));
    QCOMPARE(storedEvents(), QString("31 08:00 IN"));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(deleted.at(0).at(0).value<std::string>(), std::string("E1"));
    QCOMPARE(deleted.at(0).at(1).value<VKR_EVENT_TYPE>(), VKR_EVENT_IN);
    Employee after;
    employeeDB->getEmployee("E1", &after);
    QCOMPARE(dateOf(after.StartedDay), daysAgo(31));
    delete dialog;
}

void StartDateChangeTest::declinedQuestionStopsSave_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("assignments");
    QTest::newRow("no to assignments") << QList<bool>{false} << 1
                                       << "absence 38-33, shift 36-21, shift 40-32";
    // What the first Yes trimmed stays trimmed.
    QTest::newRow("no to events") << QList<bool>{true, false} << 2 << "shift 31-21";
}

void StartDateChangeTest::declinedQuestionStopsSave()
{
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(QString, assignments);
    const QString eventsBefore = storedEvents();
    QuestionAnswers answering(answers);
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    QSignalSpy deleted(dialog, &ModifyEmployee::deletedEvent);
    pressOk(dialog);

    QCOMPARE(answering.asked.size(), questions);
    QCOMPARE(errorText(dialog), QString());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(storedAssignments(), assignments);
    QCOMPARE(storedEvents(), eventsBefore);
    QCOMPARE(deleted.count(), 0);
    Employee after;
    employeeDB->getEmployee("E1", &after);
    QCOMPARE(dateOf(after.StartedDay), daysAgo(40));
    delete dialog;
}

void StartDateChangeTest::movedEarlierAsksNothing()
{
    const QString eventsBefore = storedEvents();
    QuestionAnswers answers({});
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
    const QString eventsBefore = storedEvents();
    QuestionAnswers answers({true, true});
    ModifyEmployee *dialog = openWithStart(daysAgo(31));
    pressOk(dialog);

    QVERIFY(!errorText(dialog).isEmpty());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(answers.asked.size(), 1);
    QCOMPARE(storedEvents(), eventsBefore);
    QVERIFY2(storedAssignments().contains("shift 36-21, shift 40-32"), qPrintable(storedAssignments()));
    delete dialog;
}

QTEST_MAIN(StartDateChangeTest)
#include "tst_startdatechange.moc"
