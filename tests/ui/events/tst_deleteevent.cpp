/*
 * Qt Test suite for the DeleteEvent dialog, run against a fresh test database for each test. Each
 * test stores events for the employee through the fixture helpers and hands a chosen subset of
 * them to the dialog. It then reads the dialog's labels and buttons by object name, clicks OK, and
 * checks the successMessage signal, the dialog result and which stored rows remain. init must run
 * before every test to create the database and the employee, and cleanup deletes the database, so
 * no event carries over into the next test.
 */
#include <QTest>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "ui/common/dialoginput.h"
#include "eventdialogfixture.h"
#include "otherprogram.h"
#include "scopedtimezone.h"
#include "testdatabase.h"
#include "ui/events/deleteevent.h"

namespace {

// Picks events by position, in the order given, so {3, 0} passes the later IN first; at() throws
// on an index outside events.
std::vector<AttendanceEvent> picked(const std::vector<AttendanceEvent> &events, const QList<int> &indexes)
{
    std::vector<AttendanceEvent> list;
    for (int index : indexes)
        list.push_back(events.at(std::size_t(index)));
    return list;
}

// The IDs of E1's stored events, as indexes into events.
QList<int> remainingIndexes(const std::vector<AttendanceEvent> &events)
{
    QList<int> indexes;
    // Walks the stored rows in the order storedEvents returns them and maps each ID back to its
    // position in events. An ID not found adds nothing, so with the first pair deleted from four
    // events the result is {2, 3}.
    for (const AttendanceEvent &event : storedEvents()) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].ID == event.ID)
                indexes << int(i);
        }
    }
    return indexes;
}

// Formats the day daysBack days before today as MM/dd/yyyy, the form the dialog's date labels use.
// It reads the current date on every call, so 3 gives the day three days before the run.
QString dayText(int daysBack)
{
    return QDate::currentDate().addDays(-daysBack).toString("MM/dd/yyyy");
}

} // namespace

class DeleteEventTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pickShowAndDelete_data();
    void pickShowAndDelete();
    void timeInTheLanguagesLocale_data();
    void timeInTheLanguagesLocale();
    void failedDeleteKeepsTheDialog();
    void outMovedMeanwhileKeepsThePair_data();
    void outMovedMeanwhileKeepsThePair();

private:
    // Owned by the test; created in init and deleted in cleanup, so each test function sees its
    // own database.
    TestDatabase *m_db = nullptr;
};

void DeleteEventTest::initTestCase()
{
    // Both mode setters run once for the whole suite, before any test database exists.
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
}

void DeleteEventTest::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isValid());
    // The language is reset for every test because timeInTheLanguagesLocale switches it; without
    // the reset a Korean row would change the time labels of the tests after it.
    setLanguage(QStringLiteral("default"));
    storeEmployee();
}

void DeleteEventTest::cleanup()
{
    delete m_db;
    m_db = nullptr;
}

void DeleteEventTest::pickShowAndDelete_data()
{
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QStringList>("checkIn");  // date and time; empty for none
    QTest::addColumn<QStringList>("checkOut"); // empty: the row is hidden
    QTest::addColumn<QList<int>>("remaining");

    // Stored: IN 3 08:00, OUT 3 16:00, OUT 2 17:30, IN 1 09:15.
    QTest::newRow("an IN with its OUT: both") << QList<int>{0, 1} << QStringList{dayText(3), "08:00:00 AM"}
                                              << QStringList{dayText(3), "04:00:00 PM"} << QList<int>{2, 3};
    // Indexes 1 and 2 are two OUTs, so no pair forms. Only the second one given is shown and
    // deleted, which leaves 0, 1 and 3.
    QTest::newRow("an OUT after an OUT: the selected OUT alone")
        << QList<int>{1, 2} << QStringList{dayText(2), "05:30:00 PM"} << QStringList() << QList<int>{0, 1, 3};
    // A lone OUT is still shown in the Checkin row, and the Checkout row stays hidden.
    QTest::newRow("one OUT alone, in the Checkin row")
        << QList<int>{1} << QStringList{dayText(3), "04:00:00 PM"} << QStringList() << QList<int>{0, 2, 3};
    // {3, 0} gives IN 1 09:15 and then IN 3 08:00. Two INs make no pair, so the second given
    // (index 0) is the one shown and deleted.
    QTest::newRow("an IN then an IN: the second")
        << QList<int>{3, 0} << QStringList{dayText(3), "08:00:00 AM"} << QStringList() << QList<int>{1, 2, 3};
    // With zero or three events the dialog shows the error and keeps OK disabled, so the click
    // below deletes nothing and emits nothing.
    QTest::newRow("no events: nothing to delete") << QList<int>{} << QStringList() << QStringList()
                                                  << QList<int>{0, 1, 2, 3};
    QTest::newRow("three events: nothing to delete")
        << QList<int>{0, 1, 2} << QStringList() << QStringList() << QList<int>{0, 1, 2, 3};
}

void DeleteEventTest::pickShowAndDelete()
{
    QFETCH(QList<int>, given);
    QFETCH(QStringList, checkIn);
    QFETCH(QStringList, checkOut);
    QFETCH(QList<int>, remaining);

    // The events come back in the listed order, so the indexes in the data rows match the
    // stored-events comment above.
    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00, OUT 2 17:30, IN 1 09:15");
    DeleteEvent dialog(nullptr, picked(events, given));
    dialog.show();
    // The spy is attached after show but before the OK click, so it only counts emissions caused
    // by the delete.
    QSignalSpy success(&dialog, &DeleteEvent::successMessage);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Delete Employee Attendance Event"));
    QVERIFY(child<QPushButton>(&dialog, "btCancel")->isDefault());
    auto *error = child<QLabel>(&dialog, "lblError");
    // A row expects a Checkin date and time exactly when the dialog can delete something, so an
    // empty checkIn marks the refused cases.
    const bool usable = !checkIn.isEmpty();

    QStringList shownIn;
    if (usable)
        shownIn << child<QLabel>(&dialog, "lblDateCheckIn")->text() << child<QLabel>(&dialog, "lblTimeCheckIn")->text();
    QCOMPARE(shownIn, checkIn);
    QCOMPARE(child<QLabel>(&dialog, "lblCheckOut")->isVisible(), !checkOut.isEmpty());
    QCOMPARE(child<QLabel>(&dialog, "lblTimeCheckOut")->isVisible(), !checkOut.isEmpty());
    if (!checkOut.isEmpty()) {
        QCOMPARE(child<QLabel>(&dialog, "lblDateCheckOut")->text(), checkOut.at(0));
        QCOMPARE(child<QLabel>(&dialog, "lblTimeCheckOut")->text(), checkOut.at(1));
    }
    QCOMPARE(child<QPushButton>(&dialog, "btOk")->isEnabled(), usable);
    QCOMPARE(error->isVisible(), !usable);
    QCOMPARE(error->text(), usable ? QString() : QStringLiteral("Please select one event to delete!"));

    // OK is clicked even when it is disabled; a disabled QPushButton ignores click(), so the
    // unusable rows prove that no row goes away.
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(remainingIndexes(events), remaining);
    QCOMPARE(success.count(), usable ? 1 : 0);
    if (usable) {
        QCOMPARE(success.at(0).at(0).toString(), QStringLiteral("Event was deleted successfully."));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
}

void DeleteEventTest::timeInTheLanguagesLocale_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("time");

    // The OUT stored at 13:05:09 shows in 12-hour form with seconds. Each language puts its own
    // afternoon marker after the time.
    QTest::newRow("default") << "default" << "01:05:09 PM";
    QTest::newRow("Korean") << "ko_KR" << QStringLiteral("01:05:09 오후");
    QTest::newRow("Chinese") << "zh_CN" << QStringLiteral("01:05:09 下午");
}

void DeleteEventTest::timeInTheLanguagesLocale()
{
    QFETCH(QString, language);
    QFETCH(QString, time);

    setLanguage(language);
    // A single OUT five days back, shown in the Checkin row as DeleteEvent shows any lone event.
    const AttendanceEvent event = storeEvent(VKR_EVENT_OUT, daysAgo(5, QTime(13, 5, 9)));
    DeleteEvent dialog(nullptr, {event});
    QCOMPARE(child<QLabel>(&dialog, "lblTimeCheckIn")->text(), time);
    QCOMPARE(child<QLabel>(&dialog, "lblDateCheckIn")->text(), dayText(5));
}

void DeleteEventTest::failedDeleteKeepsTheDialog()
{
    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00");
    std::vector<AttendanceEvent> given = events;
    // Only the copy passed to the dialog loses its employee ID, and the stored rows keep theirs.
    // The delete therefore fails inside the dialog while both rows still exist.
    given[0].EmployeeID.clear();
    DeleteEvent dialog(nullptr, given);
    dialog.show();
    QSignalSpy success(&dialog, &DeleteEvent::successMessage);
    auto *ok = child<QPushButton>(&dialog, "btOk");
    ok->click();

    auto *error = child<QLabel>(&dialog, "lblError");
    QCOMPARE(error->text(), QStringLiteral("Employee ID is invalid."));
    QVERIFY(error->isVisible());
    // The refusal uses the shared error style from dialoginput.h, not the plain label style.
    QCOMPARE(error->styleSheet(), QLatin1String(errorLineStyleSheet));
    QVERIFY(dialog.isVisible());
    QVERIFY(ok->isEnabled());
    QCOMPARE(success.count(), 0);
    // Neither event of the pair was removed, so a failure deletes nothing.
    QCOMPARE(eventCount(), 2);
}

void DeleteEventTest::outMovedMeanwhileKeepsThePair_data()
{
    QTest::addColumn<QByteArray>("zone");
    // The same scenario runs at offset zero, ahead of UTC and behind it, so the dialog's
    // comparison of stored and read times cannot rely on local time being UTC.
    QTest::newRow("UTC") << QByteArray("UTC");
    QTest::newRow("east of UTC") << QByteArray("Asia/Tokyo");
    QTest::newRow("west of UTC") << QByteArray("America/New_York");
}

// The sqlite3 shell moves the OUT while the dialog shows the pair and leaves
// its Hash: the dialog ends as refused and both events stay.
void DeleteEventTest::outMovedMeanwhileKeepsThePair()
{
    QFETCH(QByteArray, zone);
    // Sets the process's local time zone for this test's scope; it is created before the events
    // are stored so that they are stored in that zone.
    ScopedTimeZone tz(zone.constData());
    const std::vector<AttendanceEvent> events = storeEvents("IN 3 08:00, OUT 3 16:00");
    DeleteEvent dialog(nullptr, events);
    dialog.show();
    QSignalSpy success(&dialog, &DeleteEvent::successMessage);
    // A second connection to the same database file, which writes while the dialog holds the rows
    // it read.
    OtherProgram other(m_db->path());
    // SQLite's datetime() shifts the OUT two hours earlier and leaves every other column, Hash
    // included, as it was.
    other.exec("update Events set EventTime = datetime(EventTime, '-2 hours') where ID = "
               + std::to_string(events[1].ID));

    child<QPushButton>(&dialog, "btOk")->click();

    // The dialog ends with its own RowChanged code rather than Accepted or Rejected.
    QCOMPARE(dialog.result(), int(DeleteEvent::RowChanged));
    QCOMPARE(success.count(), 0);
    QCOMPARE(eventCount(), 2);
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(DeleteEventTest)
#include "tst_deleteevent.moc"
