/*
 * Checks that each event dialog takes its window title, its refusals and its success message from
 * its own translation context. A German test translation is installed once, and the employee is
 * stored in a new database before each test. Refusals are read from the error label after OK.
 * Success texts are caught with a QSignalSpy on successMessage, whose first argument is the text.
 * One check in the edit test shows that a text translated only under another context stays in
 * English.
 */
#include <QTest>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTranslator>

#include "eventdialogfixture.h"
#include "testdatabase.h"
#include "ui/events/addevent.h"
#include "ui/events/deleteevent.h"
#include "ui/events/editevent.h"

// Each dialog's texts, its own and those of the failures it shows, come
// from its own translation context. The test translation "events_de.qm"
// is built beside the test program.
class EventDialogTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addEvent();
    void editEvent();
    void deleteEvent();

private:
    QTranslator m_translator;
    TestDatabase *m_db = nullptr;
};

void EventDialogTextsTest::initTestCase()
{
    // QVERIFY here fails the whole run if the .qm file is not beside the binary. Without it, every
    // German comparison below would fail with no clear cause.
    QVERIFY(m_translator.load(QStringLiteral("events_de"), QCoreApplication::applicationDirPath()));
    QCoreApplication::installTranslator(&m_translator);
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    setLanguage(QStringLiteral("default"));
    // The clock-change flag is cleared before any dialog is built, so the refusals checked below
    // come only from the stored events.
    flagClockChange(false);
}

void EventDialogTextsTest::init()
{
    // A fresh database for each test, so each test's storeEvents rows start from an empty table.
    // cleanup deletes it again.
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    storeEmployee();
}

void EventDialogTextsTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void EventDialogTextsTest::addEvent()
{
    // A single IN three days back at 10:00. The pair 08:00 to 17:00 on the same day encloses it,
    // so OK gives the overlap text.
    storeEvents("IN 3 10:00");
    AddEvent dialog(nullptr, QString::fromStdString(employeeId), false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Anwesenheitsereignis hinzufügen"));
    setRow(child<QDateTimeEdit>(&dialog, "detCheckOut"), child<QTimeEdit>(&dialog, "timeCheckOut"),
           daysAgo(3, QTime(17, 0)));
    setRow(child<QDateTimeEdit>(&dialog, "detCheckIn"), child<QTimeEdit>(&dialog, "timeCheckIn"),
           daysAgo(3, QTime(8, 0)));
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(),
             QStringLiteral("Die Ereigniszeit überschneidet sich mit anderen Ereignissen."));

    AddEvent second(nullptr, QString::fromStdString(employeeId), false);
    QSignalSpy success(&second, &AddEvent::successMessage);
    // An OUT alone at 18:00 three days back follows the stored 10:00 IN, so it is accepted and
    // successMessage is emitted exactly once.
    child<QRadioButton>(&second, "radOut")->click();
    setRow(child<QDateTimeEdit>(&second, "detCheckOut"), child<QTimeEdit>(&second, "timeCheckOut"),
           daysAgo(3, QTime(18, 0)));
    child<QPushButton>(&second, "btOk")->click();
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QStringLiteral("Ereignis wurde hinzugefügt."));
}

void EventDialogTextsTest::editEvent()
{
    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00, IN 2 08:00");
    // The dialog holds only events[1], the OUT at 16:00 three days back. Its time is set through
    // the timeCheckIn edit and refused with the edit dialog's order text.
    EditEvent dialog(nullptr, {events[1]}, false);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Anwesenheitsereignis bearbeiten"));
    child<QTimeEdit>(&dialog, "timeCheckIn")->setTime(QTime(17, 0));
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(child<QLabel>(&dialog, "lblError")->text(),
             QStringLiteral("Das Ereignis muss nach dem vorherigen Ereignis liegen."));

    // A text translated only in another context stays as it is.
    EditEvent latest(nullptr, {events[2]}, false);
    QSignalSpy success(&latest, &EditEvent::successMessage);
    // events[2] is the latest event, so moving it from 08:00 to 09:00 has nothing after it to
    // collide with and succeeds.
    child<QTimeEdit>(&latest, "timeCheckIn")->setTime(QTime(9, 0));
    child<QPushButton>(&latest, "btOk")->click();
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QStringLiteral("Event was updated successfully."));
}

void EventDialogTextsTest::deleteEvent()
{
    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00");
    // A dialog for the one stored IN. OK deletes it, and the German success text arrives through
    // the spy.
    DeleteEvent dialog(nullptr, events);
    QSignalSpy success(&dialog, &DeleteEvent::successMessage);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Anwesenheitsereignis löschen"));
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QStringLiteral("Ereignis wurde gelöscht."));
}

QTEST_MAIN(EventDialogTextsTest)
#include "tst_eventdialogtexts.moc"
