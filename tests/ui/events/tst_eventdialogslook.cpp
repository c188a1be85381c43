/*
 * Builds the add, edit and delete event dialogs on screen, checks where their inputs, labels and
 * notes sit, and saves a picture of each state with shoot. One TestDatabase lives for the whole
 * test case, and initTestCase stores one employee with a stored IN/OUT pair. The dialog slots all
 * read that pair: the add checks overlap it on purpose, and the edit and delete checks open on it.
 * Each slot shows its dialog and waits until it is exposed or active before it measures anything,
 * because geometry and typed keys need a mapped window.
 */
#include <QTest>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "app/applicationstylesheet.h"
#include "eventdialogfixture.h"
#include "lookchecks.h"
#include "testdatabase.h"
#include "typedtime.h"
#include "ui/events/addevent.h"
#include "ui/events/deleteevent.h"
#include "ui/events/editevent.h"

namespace {

// A row's date and time inputs sit side by side, inside the dialog.
void checkRow(const QWidget *dialog, const char *dateName, const char *timeName)
{
    // child takes a non-const widget, so the const dialog is cast back. geometryIn gives each
    // input's rectangle in the dialog's own coordinates, which is what dialog->rect() can contain.
    const QRect date = geometryIn(dialog, child<QWidget>(const_cast<QWidget *>(dialog), dateName));
    const QRect time = geometryIn(dialog, child<QWidget>(const_cast<QWidget *>(dialog), timeName));
    QVERIFY(dialog->rect().contains(date));
    QVERIFY(dialog->rect().contains(time));
    // The time input must start at or after the date input's right edge. Their vertical centres
    // may differ by at most 2 pixels, so a 30-pixel date beside a 29-pixel time still counts as
    // one row.
    QVERIFY(time.left() >= date.right());
    QVERIFY(qAbs(time.center().y() - date.center().y()) <= 2);
    QVERIFY(time.height() >= 28);
}

} // namespace

// Pictures of the three event dialogs under a real X server, for a person
// to look at.
class EventDialogsLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void addEvent();
    void editEvent();
    void deleteEvent();
    void refusedTimeNote();

private:
    // Kept for the whole run, so the pair stored in initTestCase is what each dialog sees and what
    // the overlap refusal in addEvent depends on.
    TestDatabase m_db;
};

void EventDialogsLookTest::initTestCase()
{
    QVERIFY(m_db.isValid());
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    setLanguage(QStringLiteral("default"));
    // The application style sheet is set before any dialog is built, so the measured sizes, such
    // as the 28-pixel minimum row height, are those of the styled widgets.
    qApp->setStyleSheet(applicationStyleSheet());
    storeEmployee();
    // The pair lies three days back, from 08:00 to 16:30.
    storeEvents("IN 3 08:00, OUT 3 16:30");
}

void EventDialogsLookTest::addEvent()
{
    AddEvent dialog(nullptr, QString::fromStdString(employeeId), true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    setRow(child<QDateTimeEdit>(&dialog, "detCheckOut"), child<QTimeEdit>(&dialog, "timeCheckOut"),
           daysAgo(2, QTime(17, 0)));
    setRow(child<QDateTimeEdit>(&dialog, "detCheckIn"), child<QTimeEdit>(&dialog, "timeCheckIn"),
           daysAgo(2, QTime(8, 30)));
    checkRow(&dialog, "detCheckIn", "timeCheckIn");
    checkRow(&dialog, "detCheckOut", "timeCheckOut");
    shoot(&dialog, QStringLiteral("addevent"));

    // A pair over a stored one: refused into the error line.
    setRow(child<QDateTimeEdit>(&dialog, "detCheckIn"), child<QTimeEdit>(&dialog, "timeCheckIn"),
           daysAgo(3, QTime(7, 0)));
    setRow(child<QDateTimeEdit>(&dialog, "detCheckOut"), child<QTimeEdit>(&dialog, "timeCheckOut"),
           daysAgo(3, QTime(17, 0)));
    child<QPushButton>(&dialog, "btOk")->click();
    auto *error = child<QLabel>(&dialog, "lblError");
    QVERIFY(!error->text().isEmpty());
    // QTRY_VERIFY polls until the layout has grown to take in the error line; a plain check could
    // measure the label before it moves into view.
    QTRY_VERIFY(dialog.rect().contains(geometryIn(&dialog, error)));
    shoot(&dialog, QStringLiteral("addevent-error"));

    // The hours label with a failed check.
    setRow(child<QDateTimeEdit>(&dialog, "detCheckOut"), child<QTimeEdit>(&dialog, "timeCheckOut"),
           daysAgo(3, QTime(6, 0)));
    auto *hours = child<QLabel>(&dialog, "lblHourCount");
    QTRY_VERIFY(dialog.rect().contains(geometryIn(&dialog, hours)));
    shoot(&dialog, QStringLiteral("addevent-hours-failed"));
}

void EventDialogsLookTest::editEvent()
{
    EditEvent dialog(nullptr, storedEvents(), true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    checkRow(&dialog, "detCheckIn", "timeCheckIn");
    checkRow(&dialog, "detCheckOut", "timeCheckOut");
    shoot(&dialog, QStringLiteral("editevent"));

    // A dialog opened with only the last stored event, for its one-event layout.
    EditEvent single(nullptr, {storedEvents().back()}, true);
    single.show();
    QVERIFY(QTest::qWaitForWindowExposed(&single));
    shoot(&single, QStringLiteral("editevent-single"));
}

void EventDialogsLookTest::deleteEvent()
{
    DeleteEvent dialog(nullptr, storedEvents());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (const char *name : {"lblDateCheckIn", "lblTimeCheckIn", "lblDateCheckOut", "lblTimeCheckOut"})
        QVERIFY(dialog.rect().contains(geometryIn(&dialog, child<QWidget>(&dialog, name))));
    shoot(&dialog, QStringLiteral("deleteevent"));

    std::vector<AttendanceEvent> unknown{storedEvents().front()};
    // With the employee ID cleared, the delete cannot act on a stored row, so OK leads to the
    // error label instead of closing the dialog.
    unknown[0].EmployeeID.clear();
    DeleteEvent failing(nullptr, unknown);
    failing.show();
    QVERIFY(QTest::qWaitForWindowExposed(&failing));
    child<QPushButton>(&failing, "btOk")->click();
    QTRY_VERIFY(failing.rect().contains(geometryIn(&failing, child<QWidget>(&failing, "lblError"))));
    shoot(&failing, QStringLiteral("deleteevent-error"));
}

// A refused time's note beside its field, with the error line showing: the
// note lies whole inside the dialog, right beside its field, and leaves the
// error line readable.
void EventDialogsLookTest::refusedTimeNote()
{
    AddEvent dialog(nullptr, QString::fromStdString(employeeId), true);
    dialog.show();
    dialog.activateWindow();
    // The window must be active, not just exposed, or the keys that typeTimeAsUser sends would not
    // reach the time edit.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    setRow(child<QDateTimeEdit>(&dialog, "detCheckIn"), child<QTimeEdit>(&dialog, "timeCheckIn"),
           daysAgo(3, QTime(7, 0)));
    setRow(child<QDateTimeEdit>(&dialog, "detCheckOut"), child<QTimeEdit>(&dialog, "timeCheckOut"),
           daysAgo(3, QTime(17, 0)));
    child<QPushButton>(&dialog, "btOk")->click();
    auto *error = child<QLabel>(&dialog, "lblError");
    QVERIFY(!error->text().isEmpty());

    for (const char *field : {"timeCheckIn", "timeCheckOut"}) {
        auto *edit = child<QTimeEdit>(&dialog, field);
        // Minute 61 makes no valid time, so the edit refuses the text and shows its note. Both
        // fields are tried in turn while the overlap error from OK is still showing.
        typeTimeAsUser(edit, QStringLiteral("10:61 PM"));
        QVERIFY(timeRefusalShown(edit));
        QLabel *note = timeRefusalNote(edit);
        shoot(&dialog, QStringLiteral("addevent-refused-%1").arg(QString::fromLatin1(field)));
        QVERIFY(dialog.rect().contains(geometryIn(&dialog, note)));
        QVERIFY(besideField(&dialog, note, edit));
        // coveredWidgets names the widgets the note lies over. The error line must not be among
        // them, or the earlier refusal could no longer be read.
        QVERIFY2(!coveredWidgets(&dialog, note).contains("lblError"), "the note covers the error line");
    }
}

QTEST_MAIN(EventDialogsLookTest)
#include "tst_eventdialogslook.moc"
