/*
 * Tests the shift editor against a new test database per test: add and edit, with rounding rules
 * and assignments stored through ShiftManager. Nested rule editors are answered in order by a
 * ModalDialogDriver, and the message-box questions by a QuestionScript or an answer function. The
 * tests cover the rule lists before and after a save, case-blind name clashes, the questions asked
 * when an assigned shift's times change, and the removal of only the clashing days of overlapped
 * assignments. They also cover how Min and Max follow Start and End, the linked rounding fields,
 * and saves that meet rows another program wrote meanwhile. The helpers below build E1's
 * assignment rows from short text, expand rows into dates and read stored rules and rows back.
 */
#include <QTest>

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/timehelpers.h"
#include "modaldialogdriver.h"
#include "schedulefixture.h"
#include "scopedtimezone.h"
#include "testdatabase.h"
#include "typedtime.h"
#include "ui/common/customqtimeedit.h"
#include "ui/schedule/modifyroundingrule.h"
#include "ui/schedule/modifyshift.h"

namespace {

// setTime sets the fields in code and emits no editingFinished. Min and Max therefore keep the
// values given here instead of following Start and End, as firstEditOfStartAndEndMovesTheWindow
// shows.
void setTimes(QWidget *dialog, QTime start, QTime end, QTime min, QTime max)
{
    child<CustomQTimeEdit>(dialog, "cusTetStart")->setTime(start);
    child<CustomQTimeEdit>(dialog, "cusTetEnd")->setTime(end);
    child<CustomQTimeEdit>(dialog, "cusTetMin")->setTime(min);
    child<CustomQTimeEdit>(dialog, "cusTetMax")->setTime(max);
}

// Types the name as a user does: the key releases enable OK and the rules.
void typeName(QWidget *dialog, const QString &name)
{
    child<QLineEdit>(dialog, "txtName")->setText(name);
    // The Shift release changes no text; it is the key event that enables OK and the rule group.
    QTest::keyRelease(dialog, Qt::Key_Shift);
}

// An answer for the rule editor: the three times, a key release (edit mode
// enables OK only then), OK.
ModalDialogDriver::Answer ruleAnswer(QTime from, QTime to, QTime rounded)
{
    // The times are captured by value because the answer runs later, while the nested editor is
    // open. The key release comes before OK because edit mode enables OK only after a key.
    return [=](QWidget *shown) {
        child<CustomQTimeEdit>(shown, "cusTetFrom")->setTime(from);
        child<CustomQTimeEdit>(shown, "cusTetTo")->setTime(to);
        child<CustomQTimeEdit>(shown, "cusTetRounded")->setTime(rounded);
        QTest::keyRelease(shown, Qt::Key_Shift);
        child<QPushButton>(shown, "btOk")->click();
    };
}

// The label holds both error and success texts, such as "Rounding rule was added successfully.".
QString messageOf(QWidget *dialog)
{
    return child<QLabel>(dialog, "lblError")->text();
}

// Keeps the order of the rules passed in.
std::vector<QTime> fromTimes(const std::vector<RoundingRule> &rules)
{
    std::vector<QTime> times;
    for (const RoundingRule &rule : rules)
        times.push_back(tmTimeOfDay(rule.FromTime));
    return times;
}

// Sorted so that the comparisons do not depend on the order in which the rules are read.
std::vector<QTime> storedFromTimes(int shiftId, int shiftType)
{
    std::vector<RoundingRule> rules;
    ShiftManager::getRoundingRules(&rules, shiftType, shiftId);
    std::vector<QTime> times = fromTimes(rules);
    std::sort(times.begin(), times.end());
    return times;
}

// Rows written "weekday first last" (dates as yyyy-MM-dd), each a row of
// the shift for E1.
std::vector<EmployeeShift> rowsOf(const Shift &shift, const QStringList &specs)
{
    // Each spec is weekday, first date and last date split at blanks. "1 2027-03-01 2027-03-31" is
    // a Monday row over March 2027; a spec missing a part would index past the list.
    std::vector<EmployeeShift> rows;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(' ');
        rows.push_back(shiftRowOf(shift, "E1", parts[0].toInt(), QDate::fromString(parts[1], Qt::ISODate),
                                  QDate::fromString(parts[2], Qt::ISODate)));
    }
    return rows;
}

// The days the rows apply on, ascending.
QList<QDate> daysOf(const std::vector<EmployeeShift> &rows)
{
    // Walks every date from the first to the last, keeping those whose weekday equals the row's.
    // "1 2027-03-01 2027-03-31" gives 1, 8, 15, 22 and 29 March. The list is sorted because the
    // rows may come in any order.
    QList<QDate> days;
    for (const EmployeeShift &row : rows) {
        for (QDate day = dateOf(row.FromDate); day <= dateOf(row.ToDate); day = day.addDays(1)) {
            if (day.dayOfWeek() == row.DayOfWeek)
                days.append(day);
        }
    }
    std::sort(days.begin(), days.end());
    return days;
}

// E1's dated rows of the shift as stored.
std::vector<EmployeeShift> storedRowsOf(int shiftId)
{
    std::vector<EmployeeShift> rows;
    // The range from 2000 to 2100 covers every date these tests assign.
    ShiftManager::getDatedAssignmentsOfShift("E1", makeTm(2000, 1, 1), makeTm(2100, 12, 31, 23, 59, 59), shiftId,
                                             &rows);
    return rows;
}

} // namespace

class ModifyShiftTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addOvernightShiftWithRules();
    void unsavedRulesAreReachedByTheirRow();
    void rulesOverAnotherProgramsWrite_data();
    void rulesOverAnotherProgramsWrite();
    void nameClashIgnoresLetterCase_data();
    void nameClashIgnoresLetterCase();
    void failedCheckFocusesItsField_data();
    void failedCheckFocusesItsField();
    void timeChangeOfAssignedShiftAsks();
    void overlapQuestionDeletesListedRowsWithTheUpdate();
    void overlappedRowGoneWhileTheQuestionIsOpen();
    void overlapTakesOnlyTheCollidingDays_data();
    void overlapTakesOnlyTheCollidingDays();
    void roundingFieldsFollowRoundTo();
    void firstEditOfStartAndEndMovesTheWindow();
    void typedStartIsStored_data();
    void typedStartIsStored();
    void untouchedWindowKeepsItsStoredTimes();
    void windowFollowsOnlyRealChanges_data();
    void windowFollowsOnlyRealChanges();
    void typedMinAndMaxStay_data();
    void typedMinAndMaxStay();
    void ruleEditorTakesATimeTypedAtOnce();
    void fieldsOverAnotherProgramsWrite_data();
    void fieldsOverAnotherProgramsWrite();

private:
    // Made in init and reset in cleanup, so each test and data row gets an empty database.
    std::unique_ptr<TestDatabase> m_db;
};

void ModifyShiftTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
}

void ModifyShiftTest::cleanup()
{
    m_db.reset();
}

void ModifyShiftTest::addOvernightShiftWithRules()
{
    ModifyShift dialog(nullptr, "Add Shift", true, Shift());
    dialog.show();
    // Both the rule group and OK stay disabled until a name is typed.
    QVERIFY(!child<QGroupBox>(&dialog, "groupRoundingRule")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "btOk")->isEnabled());
    typeName(&dialog, "  Night  ");
    QVERIFY(child<QGroupBox>(&dialog, "groupRoundingRule")->isEnabled());
    // End 6:00 falls before Start 22:00, so the shift runs overnight, with a window from 21:00 to
    // 7:00.
    setTimes(&dialog, QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0));

    // The answers are used in the order queued: the first by the first Add under check-in, the
    // second by the second Add, the third by the check-out Add.
    ModalDialogDriver driver;
    // The proposed check-in rule (Min to Start) is taken as it is.
    driver.answer([](QWidget *shown) {
        QCOMPARE(shown->windowTitle(), QString("Add Rounding Rule"));
        QCOMPARE(child<CustomQTimeEdit>(shown, "cusTetFrom")->time(), QTime(21, 0));
        QCOMPARE(child<CustomQTimeEdit>(shown, "cusTetTo")->time(), QTime(22, 0));
        QCOMPARE(child<CustomQTimeEdit>(shown, "cusTetRounded")->time(), QTime(22, 0));
        child<QPushButton>(shown, "btOk")->click();
    });
    // The second check-in rule itself crosses midnight, from 23:00 to 1:00.
    driver.answer(ruleAnswer(QTime(23, 0), QTime(1, 0), QTime(0, 0)));
    // The check-out rule is taken as proposed; it is stored from 6:00, the shift's End.
    driver.answer([](QWidget *shown) {
        QCOMPARE(child<QGroupBox>(shown, "groupRegistration")->title(), QString("Registration Out"));
        child<QPushButton>(shown, "btOk")->click();
    });
    child<QPushButton>(&dialog, "btAddInRule")->click();
    QCOMPARE(messageOf(&dialog), QString("Rounding rule was added successfully."));
    child<QPushButton>(&dialog, "btAddInRule")->click();
    child<QPushButton>(&dialog, "btAddOutRule")->click();
    QVERIFY(driver.allAnswered());
    QVERIFY(driver.unexpectedTitles().isEmpty());
    // The table shows the two check-in rules before the shift is saved.
    QCOMPARE(child<QTableView>(&dialog, "tblIn")->model()->rowCount(), 2);

    QSignalSpy success(&dialog, &ModifyShift::successMessage);
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QString("Shift was added successfully."));

    QCOMPARE(intOf("select count(*) from Shifts"), 1);
    const int id = intOf("select ID from Shifts");
    Shift stored;
    ShiftManager::getShift(id, &stored);
    // The padded name typed as "  Night  " is stored trimmed.
    QCOMPARE(stored.Name, std::string("Night"));
    QCOMPARE(tmTimeOfDay(stored.Start), QTime(22, 0));
    QCOMPARE(tmTimeOfDay(stored.End), QTime(6, 0));
    QCOMPARE(intOf("select count(*) from RoundingRules where ShiftID = " + idText(id)), 3);
    // All three rules in the table belong to the new shift: the rules were written with its ID.
    QCOMPARE(intOf("select count(*) from RoundingRules"), 3);
    QCOMPARE(storedFromTimes(id, 0), (std::vector<QTime>{QTime(21, 0), QTime(23, 0)}));
    QCOMPARE(storedFromTimes(id, 1), (std::vector<QTime>{QTime(6, 0)}));
}

// Rules not stored yet all have ID 0 and the table sorts; edit and delete
// still reach the chosen one, before the shift is saved and in a saved
// shift beside its stored rules.
void ModifyShiftTest::unsavedRulesAreReachedByTheirRow()
{
    // Day is stored with one check-in rule from 7:00, so the table starts with one rule that has
    // an ID.
    const Shift day = storeShift(makeShift("Day", QTime(9, 0), QTime(17, 0), QTime(7, 0), QTime(19, 0)),
                                 {makeRule(0, QTime(7, 0), QTime(7, 30), QTime(7, 30))});
    ModifyShift dialog(nullptr, "Edit Shift", false, day);
    dialog.show();
    QCOMPARE(dialog.checkInRules().size(), std::size_t(1));
    auto *table = child<QTableView>(&dialog, "tblIn");

    ModalDialogDriver driver;
    // Two new rules for the two Add clicks, then the edit of the second one.
    driver.answer(ruleAnswer(QTime(8, 0), QTime(8, 30), QTime(8, 30)));
    driver.answer(ruleAnswer(QTime(8, 45), QTime(9, 0), QTime(9, 0)));
    // The second new rule, edited: the others stay as they were.
    driver.answer([](QWidget *shown) {
        QCOMPARE(shown->windowTitle(), QString("Edit Rounding Rule"));
        QCOMPARE(child<CustomQTimeEdit>(shown, "cusTetFrom")->time(), QTime(8, 45));
        // Unchanged, the rule passes although the list holds it.
        QVERIFY(!child<QPushButton>(shown, "btOk")->isEnabled());
        QTest::keyRelease(shown, Qt::Key_Shift);
        child<CustomQTimeEdit>(shown, "cusTetRounded")->setTime(QTime(8, 45));
        child<QPushButton>(shown, "btOk")->click();
    });
    child<QPushButton>(&dialog, "btAddInRule")->click();
    child<QPushButton>(&dialog, "btAddInRule")->click();
    // Rows are picked by the From time shown, since the unsaved rules share ID 0 and cannot be
    // told apart by ID.
    selectRows(table, {shownTime(QTime(8, 45))});
    child<QPushButton>(&dialog, "btEditInRule")->click();
    QVERIFY(driver.allAnswered());
    QCOMPARE(messageOf(&dialog), QString("Rounding rule was updated successfully."));
    QCOMPARE(dialog.checkInRules().size(), std::size_t(3));
    // The list keeps insertion order: the stored 7:00, then 8:00 and 8:45. Index 2 is the edited
    // rule, now rounded to 8:45, and index 1 keeps 8:30.
    QCOMPARE(tmTimeOfDay(dialog.checkInRules()[2].Rounded), QTime(8, 45));
    QCOMPARE(tmTimeOfDay(dialog.checkInRules()[1].Rounded), QTime(8, 30));

    // Delete the first new rule; the second one and the stored one stay.
    QuestionScript questions({true});
    selectRows(table, {shownTime(QTime(8, 0))});
    child<QPushButton>(&dialog, "btDeleteInRule")->click();
    QCOMPARE(questions.titles(), QStringList{"Delete Rounding Rule"});
    // The message is compared exactly, trailing blank included.
    QCOMPARE(messageOf(&dialog), QString("Deleting 1 rounding rule(s) succeeded. "));
    QCOMPARE(fromTimes(dialog.checkInRules()), (std::vector<QTime>{QTime(7, 0), QTime(8, 45)}));

    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The deleted unsaved rule never reaches the table; the stored 7:00 and the new 8:45 do.
    QCOMPARE(storedFromTimes(day.ID, 0), (std::vector<QTime>{QTime(7, 0), QTime(8, 45)}));

    // Reopened, the stored rules have their IDs; a further unsaved rule is
    // deleted by its row too.
    ModifyShift again(nullptr, "Edit Shift", false, day);
    again.show();
    driver.answer(ruleAnswer(QTime(10, 0), QTime(10, 30), QTime(10, 0)));
    child<QPushButton>(&again, "btAddInRule")->click();
    auto *againTable = child<QTableView>(&again, "tblIn");
    // The selection mixes an unsaved rule (10:00) and a stored one (7:00); both are deleted
    // together.
    selectRows(againTable, {shownTime(QTime(10, 0)), shownTime(QTime(7, 0))});
    questions.setAnswers({true});
    child<QPushButton>(&again, "btDeleteInRule")->click();
    QCOMPARE(messageOf(&again), QString("Deleting 2 rounding rule(s) succeeded. "));
    child<QPushButton>(&again, "btOk")->click();
    // Only 8:45 remains once OK writes the deletion of the stored 7:00.
    QCOMPARE(storedFromTimes(day.ID, 0), (std::vector<QTime>{QTime(8, 45)}));
}

void ModifyShiftTest::rulesOverAnotherProgramsWrite_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("editRule");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored");

    // Day's check-in rule from 07:00 (ID :day), Late's from 13:00 (ID :late).
    QTest::newRow("Day's rule deleted, its ID taken by Late's")
        << "delete from RoundingRules where ID = :day; update RoundingRules set ID = :day where ID = :late"
        << false << false << "Late 13:00";
    // The insert copies Day's rule as a check-out rule (type 1). The editor leaves it, so Day
    // lists 07:00 twice, once as type 0 and once as type 1.
    QTest::newRow("a new rule of Day") << "insert into RoundingRules(FromTime, ToTime, Rounded, ShiftType, ShiftID) "
                                          "select FromTime, ToTime, Rounded, 1, ShiftID from RoundingRules "
                                          "where ID = :day"
                                       << false << false << "Day 07:00, Day 07:00, Late 13:00";
    // The rule the user is editing changes to 6:45 meanwhile. The save is refused, the name stays
    // Day and the other program's 6:45 stays.
    QTest::newRow("the rule the user edits, changed")
        << "update RoundingRules set FromTime = replace(FromTime, '07:00', '06:45') where ID = :day" << true << true
        << "Day 06:45, Late 13:00";
}

// Day's editor is open while another program writes the rules; the user
// renames Day (and edits its rule where the row says so). A rule row the
// editor did not show is never written; one it changes must still hold
// what it showed, else nothing is saved and the page is told.
void ModifyShiftTest::rulesOverAnotherProgramsWrite()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, editRule);
    QFETCH(bool, refused);
    QFETCH(QString, stored);

    const Shift day = storeShift(makeShift("Day", QTime(9, 0), QTime(17, 0), QTime(6, 0), QTime(19, 0)),
                                 {makeRule(0, QTime(7, 0), QTime(7, 30), QTime(7, 30))});
    const Shift late = storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(12, 0), QTime(23, 0)),
                                  {makeRule(0, QTime(13, 0), QTime(13, 30), QTime(13, 30))});
    // IDs are kept as text to be spliced into the statements of the row.
    const std::string dayRule = textOf("select ID from RoundingRules where ShiftID = " + idText(day.ID));
    const std::string lateRule = textOf("select ID from RoundingRules where ShiftID = " + idText(late.ID));

    ModifyShift dialog(nullptr, "Edit Shift", false, day);
    dialog.show();
    typeName(&dialog, "Day shift");
    ModalDialogDriver driver;
    if (editRule) {
        driver.answer(ruleAnswer(QTime(7, 15), QTime(7, 30), QTime(7, 30)));
        selectRows(child<QTableView>(&dialog, "tblIn"), {shownTime(QTime(7, 0))});
        child<QPushButton>(&dialog, "btEditInRule")->click();
        QVERIFY(driver.allAnswered());
    }
    // The row may hold several statements separated by "; "; each runs on its own after its
    // placeholders are replaced.
    for (QString statement : meanwhile.split("; ")) {
        statement.replace(":day", QString::fromStdString(dayRule)).replace(":late", QString::fromStdString(lateRule));
        execSql(statement.toStdString());
    }
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(refused ? QDialog::Rejected : QDialog::Accepted));
    QCOMPARE(textOf("select Name from Shifts where ID = " + idText(day.ID)),
             std::string(refused ? "Day" : "Day shift"));
    QStringList rules;
    // The expected text lists Day before Late, type 0 before type 1, and times ascending within
    // each, as "Name HH:mm".
    for (const Shift &shift : {day, late}) {
        for (int type : {0, 1}) {
            for (const QTime &from : storedFromTimes(shift.ID, type))
                rules << QString::fromStdString(shift.Name) + " " + from.toString("HH:mm");
        }
    }
    QCOMPARE(rules.join(", "), stored);
}

void ModifyShiftTest::nameClashIgnoresLetterCase_data()
{
    QTest::addColumn<bool>("editOwn");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    // Adding a new shift named "EARLY" clashes with the stored Early.
    QTest::newRow("new shift, other case") << false << "EARLY" << false;
    // Editing Early to "EARLY" is its own name in another case, so it is saved.
    QTest::newRow("own name, other case") << true << "EARLY" << true;
    QTest::newRow("other shift's name") << true << "late" << false;
}

void ModifyShiftTest::nameClashIgnoresLetterCase()
{
    QFETCH(bool, editOwn);
    QFETCH(QString, name);
    QFETCH(bool, saved);
    const Shift early = storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(13, 0), QTime(23, 0)));

    // In add mode the dialog starts from a blank shift; in edit mode it loads Early.
    ModifyShift dialog(nullptr, "Shift", !editOwn, editOwn ? early : Shift());
    dialog.show();
    typeName(&dialog, name);
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(dialog.result(), int(saved ? QDialog::Accepted : QDialog::Rejected));
    if (saved) {
        QCOMPARE(textOf("select Name from Shifts where ID = " + idText(early.ID)), name.toStdString());
    } else {
        QCOMPARE(messageOf(&dialog), ErrorHelper::getErrorMessage(VKR_SHIFT_NAME_EXISTS));
        QVERIFY(child<QLabel>(&dialog, "lblError")->styleSheet().contains("#a32a2a"));
        // No third shift is made, and Early keeps its name.
        QCOMPARE(intOf("select count(*) from Shifts"), 2);
        QCOMPARE(textOf("select Name from Shifts where ID = " + idText(early.ID)), std::string("Early"));
    }
}

void ModifyShiftTest::failedCheckFocusesItsField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QTime>("max");
    QTest::addColumn<QString>("breakText");
    QTest::addColumn<unsigned>("code");
    QTest::addColumn<QString>("field");
    // Each row breaks one check: an empty name, Max 12:00 before End 17:00, and a break of 480 for
    // a 9:00 to 17:00 shift. The break row has a valid Max.
    QTest::newRow("name") << "" << QTime(18, 0) << "0" << unsigned(VKR_SHIFT_NAME_EMPTY) << "txtName";
    QTest::newRow("max") << "Day" << QTime(12, 0) << "0" << unsigned(VKR_SHIFT_MAX_BEFORE_END) << "cusTetMax";
    QTest::newRow("break") << "Day" << QTime(18, 0) << "480" << unsigned(VKR_SHIFT_BREAK_TOO_LONG) << "txtBreak";
}

void ModifyShiftTest::failedCheckFocusesItsField()
{
    QFETCH(QString, name);
    QFETCH(QTime, max);
    QFETCH(QString, breakText);
    QFETCH(unsigned, code);
    QFETCH(QString, field);
    ModifyShift dialog(nullptr, "Add Shift", true, Shift());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // setText without a key release does not count as typing, so the slot is invoked directly
    // below instead of through the button.
    child<QLineEdit>(&dialog, "txtName")->setText(name);
    setTimes(&dialog, QTime(9, 0), QTime(17, 0), QTime(8, 0), max);
    child<QLineEdit>(&dialog, "txtBreak")->setText(breakText);
    // The failing check also moves the focus to its field.
    QCOMPARE(codeOf([&] { dialog.validateInput(); }), code);
    QCOMPARE(dialog.focusWidget()->objectName(), field);
    // invokeMethod calls the OK slot by name and returns false if no slot of that name exists.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "on_btOk_clicked"));
    QCOMPARE(messageOf(&dialog), ErrorHelper::getErrorMessage(code));
    QCOMPARE(intOf("select count(*) from Shifts"), 0);
}

// Only Start and End of an assigned shift ask; No stores nothing.
void ModifyShiftTest::timeChangeOfAssignedShiftAsks()
{
    storeEmployee("E1");
    const Shift day = storeShift(makeShift("Day", QTime(9, 0), QTime(17, 0), QTime(8, 0), QTime(18, 0)));
    // The assignment carries a copy of the shift's hours, which the query comparing StartShift
    // with Start relies on.
    ShiftManager::assignShifts({assignmentOf(day, "E1")});

    // The only answer is No.
    QuestionScript questions({false});
    ModifyShift dialog(nullptr, "Edit Shift", false, day);
    dialog.show();
    child<CustomQTimeEdit>(&dialog, "cusTetStart")->setTime(QTime(8, 30));
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(questions.titles(), QStringList{"Warning Update Shift"});
    QVERIFY(questions.requests()[0].text.startsWith("You have changed the time of this shift."));
    // No is the default button, so Enter keeps the stored times.
    QCOMPARE(questions.requests()[0].defaultButton, QMessageBox::No);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // After No the assignment's start still equals the shift's start.
    QCOMPARE(textOf("select StartShift from EmployeeShift"), textOf("select Start from Shifts"));
    Shift stored;
    ShiftManager::getShift(day.ID, &stored);
    QCOMPARE(tmTimeOfDay(stored.Start), QTime(9, 0));

    // Back to the stored start, with a wider window: no question.
    child<CustomQTimeEdit>(&dialog, "cusTetStart")->setTime(QTime(9, 0));
    child<CustomQTimeEdit>(&dialog, "cusTetMin")->setTime(QTime(7, 0));
    child<CustomQTimeEdit>(&dialog, "cusTetMax")->setTime(QTime(19, 0));
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(questions.requests().size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    ShiftManager::getShift(day.ID, &stored);
    QCOMPARE(tmTimeOfDay(stored.Min), QTime(7, 0));
    QCOMPARE(tmTimeOfDay(stored.Max), QTime(19, 0));
}

// Moving a shift onto another one that the same employee works on the same
// days: No keeps everything; Yes with a failing update keeps the rows; Yes
// deletes exactly the listed rows and saves each rule once.
void ModifyShiftTest::overlapQuestionDeletesListedRowsWithTheUpdate()
{
    storeEmployee("E1");
    storeEmployee("E2");
    const Shift morning = storeShift(makeShift("Morning", QTime(7, 0), QTime(11, 0), QTime(6, 0), QTime(12, 0)));
    const Shift day = storeShift(makeShift("Day", QTime(13, 0), QTime(17, 0), QTime(12, 0), QTime(18, 0)),
                                 {makeRule(1, QTime(17, 0), QTime(17, 30), QTime(17, 0))});
    // E1 gets a second Day row on weekday 2 and E2 a row of its own; the update removes neither.
    EmployeeShift otherWeekday = assignmentOf(day, "E1");
    otherWeekday.DayOfWeek = 2;
    ShiftManager::assignShifts({assignmentOf(morning, "E1"), assignmentOf(day, "E1"), otherWeekday,
                                assignmentOf(day, "E2")});

    // Yes to the time-change question, then No to the overlap question.
    QuestionScript questions({true, false});
    ModifyShift dialog(nullptr, "Edit Shift", false, day);
    dialog.show();
    // Start 10:00 makes Day run into Morning, which ends at 11:00, for E1.
    setTimes(&dialog, QTime(10, 0), QTime(17, 0), QTime(9, 0), QTime(18, 0));
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(questions.titles(), (QStringList{"Warning Update Shift", "Warning Update Shift"}));
    QCOMPARE(questions.requests()[1].text,
             QString("The assigned time in Shift Day is overlapping other shifts. The system will delete the "
                     "overlapped assignment in Shift Day, do you want to continue?"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // After No all four rows stay.
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 4);

    // The trigger aborts every update of Shifts. The save fails after two Yes answers, yet no row
    // is deleted, so the deletion and the update succeed or fail together.
    execSql("create trigger refuse before update on Shifts begin select raise(abort, 'refused'); end");
    questions.setAnswers({true, true});
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(messageOf(&dialog), ErrorHelper::getErrorMessage(VKR_DB_FAILED));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 4);

    execSql("drop trigger refuse");
    questions.setAnswers({true, true});
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Only E1's Day row on weekday 1, the one beside Morning, is gone.
    QCOMPARE(intOf("select count(*) from EmployeeShift"), 3);
    QCOMPARE(intOf("select count(*) from EmployeeShift where ShiftID = " + idText(day.ID)
                   + " and EmployeeID = 'E1' and DayOfWeek = 1"),
             0);
    // Three presses of OK still leave Day's one rule, stored once.
    QCOMPARE(intOf("select count(*) from RoundingRules where ShiftID = " + idText(day.ID)), 1);
    Shift stored;
    ShiftManager::getShift(day.ID, &stored);
    QCOMPARE(tmTimeOfDay(stored.Start), QTime(10, 0));
}

// The rows the overlap question counted are read before it; another
// program deletes one while it is open: nothing is saved and the page is
// told.
void ModifyShiftTest::overlappedRowGoneWhileTheQuestionIsOpen()
{
    storeEmployee("E1");
    const Shift morning = storeShift(makeShift("Morning", QTime(7, 0), QTime(11, 0), QTime(6, 0), QTime(12, 0)));
    const Shift day = storeShift(makeShift("Day", QTime(13, 0), QTime(17, 0), QTime(12, 0), QTime(18, 0)));
    ShiftManager::assignShifts({assignmentOf(morning, "E1"), assignmentOf(day, "E1")});

    int asked = 0;
    // The second question is the overlap question. Before it returns Yes, the function deletes
    // Day's rows, which the question has already counted.
    setMessageBoxAnswerFunction([&](const MessageBoxRequest &) {
        if (++asked == 2)
            execSql("delete from EmployeeShift where ShiftID = " + idText(day.ID));
        return true;
    });
    ModifyShift dialog(nullptr, "Edit Shift", false, day);
    dialog.show();
    setTimes(&dialog, QTime(10, 0), QTime(17, 0), QTime(9, 0), QTime(18, 0));
    child<QPushButton>(&dialog, "btOk")->click();
    // An empty function removes the answer function once the dialog has returned.
    setMessageBoxAnswerFunction({});

    QCOMPARE(asked, 2);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // changedMeanwhile reports that the refusal came from the rows changing.
    QVERIFY(dialog.changedMeanwhile());
    Shift stored;
    ShiftManager::getShift(day.ID, &stored);
    QCOMPARE(tmTimeOfDay(stored.Start), QTime(13, 0));
}

void ModifyShiftTest::overlapTakesOnlyTheCollidingDays_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QStringList>("dayRows"); // Day, 13:00-17:00
    QTest::addColumn<QTime>("otherStart");
    QTest::addColumn<QTime>("otherEnd");
    QTest::addColumn<QStringList>("otherRows");
    QTest::addColumn<QTime>("newStart"); // typed for Day
    QTest::addColumn<QTime>("newEnd");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("goneDays");
    QTest::addColumn<int>("dayRowsAfter");

    // Early is 7:00 to 11:00, morning 6:00 to 14:00 and night 22:00 to 8:00 the next day.
    const QTime early(7, 0), earlyEnd(11, 0), morning(6, 0), morningEnd(14, 0), night(22, 0), nightEnd(8, 0);
    const QStringList marchMondays{"1 2027-03-01 2027-03-31"};
    // Each row runs under three zones so that the day a clash falls on does not depend on the
    // zone.
    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Asia/Tokyo"), QByteArray("America/Denver")}) {
        // The zone is prefixed to the name because row names must differ between zones.
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow((zone + ": " + name).constData()) << zone; };
        // Day runs on every Monday of 2027 and the other shift only on 1 March. Moved to 10:00,
        // Day meets Early until 11:00 on that day alone, so the year row becomes two rows, before
        // and after.
        row("a year of Mondays, one clash")
            << QStringList{"1 2027-01-01 2027-12-31"} << early << earlyEnd << QStringList{"1 2027-03-01 2027-03-01"}
            << QTime(10, 0) << QTime(17, 0) << true << QStringList{"2027-03-01"} << 2;
        // Two clashing Mondays cut the year row into three pieces.
        row("a year of Mondays, two clashes")
            << QStringList{"1 2027-01-01 2027-12-31"} << early << earlyEnd
            << QStringList{"1 2027-03-01 2027-03-01", "1 2027-07-05 2027-07-05"} << QTime(10, 0) << QTime(17, 0)
            << true << QStringList{"2027-03-01", "2027-07-05"} << 3;
        // The date ranges share February, but Day's Mondays (15 and 22 February) and the other's
        // (11 January to 8 February) are never the same date, so the overlap question is not
        // asked.
        row("dates overlap without a shared Monday")
            << QStringList{"1 2027-02-09 2027-02-28"} << early << earlyEnd << QStringList{"1 2027-01-05 2027-02-14"}
            << QTime(10, 0) << QTime(17, 0) << false << QStringList{} << 1;
        // The new night from Monday 22:00 to Tuesday 8:00 meets Tuesday's 6:00 start, so Day's
        // single row is removed and no row is left.
        row("the new night runs into Tuesday's shift")
            << QStringList{"1 2027-03-01 2027-03-01"} << morning << morningEnd
            << QStringList{"2 2027-03-02 2027-03-02"} << night << nightEnd << true << QStringList{"2027-03-01"} << 0;
        row("the new night of a month of Mondays runs into one Tuesday")
            << marchMondays << morning << morningEnd << QStringList{"2 2027-03-02 2027-03-02"} << night << nightEnd
            << true << QStringList{"2027-03-01"} << 1;
        // The stored Monday night ends Tuesday 2 March at 8:00, after the new 6:00 start, so that
        // Tuesday goes from Day's March rows.
        row("Monday's night runs into the new start on Tuesdays")
            << QStringList{"2 2027-03-01 2027-03-31"} << night << nightEnd << QStringList{"1 2027-03-01 2027-03-01"}
            << morning << morningEnd << true << QStringList{"2027-03-02"} << 1;
        // Ending at 6:00, the new night is over before Tuesday's 7:00 start.
        row("control: the new night ends before Tuesday's shift")
            << marchMondays << early << earlyEnd << QStringList{"2 2027-03-02 2027-03-02"} << night << QTime(6, 0)
            << false << QStringList{} << 1;
        row("control: the new night, the other shift a day further")
            << marchMondays << morning << morningEnd << QStringList{"3 2027-03-03 2027-03-03"} << night << nightEnd
            << false << QStringList{} << 1;
        // The night of Wednesday rows and a Monday shift are two days apart and never meet.
        row("control: a night two days before the new start")
            << QStringList{"3 2027-03-01 2027-03-31"} << night << nightEnd << QStringList{"1 2027-03-01 2027-03-01"}
            << morning << morningEnd << false << QStringList{} << 1;
        // The hour after midnight: Day on the Mondays of March, the other
        // shift on Monday 8 March (or the day before or after it).
        const QTime midnight(0, 0), half(0, 30), quarterTo1(0, 45), two(2, 0), four(16, 0), ten(22, 0);
        const QStringList march8{"1 2027-03-08 2027-03-08"};
        const QStringList gone8{"2027-03-08"};
        // A window ending at 00:00 ends at the next midnight, so 16:00 to 00:00 lies inside 16:00
        // to 02:00.
        row("the new 16:00-00:00 beside a stored 16:00-02:00")
            << marchMondays << four << two << march8 << four << midnight << true << gone8 << 2;
        row("the new 16:00-02:00 beside a stored 16:00-00:00")
            << marchMondays << four << midnight << march8 << four << two << true << gone8 << 2;
        row("the new 22:00-00:30 beside a stored 22:00-00:45")
            << marchMondays << ten << quarterTo1 << march8 << ten << half << true << gone8 << 2;
        row("the new 22:00-00:45 beside a stored 22:00-00:30")
            << marchMondays << ten << half << march8 << ten << quarterTo1 << true << gone8 << 2;
        row("the new 16:00-00:00 beside a stored 16:00-00:30")
            << marchMondays << four << half << march8 << four << midnight << true << gone8 << 2;
        row("the new 16:00-00:30 beside a stored 16:00-00:00")
            << marchMondays << four << midnight << march8 << four << half << true << gone8 << 2;
        row("the new 00:30-02:00 inside a stored 22:00-02:00")
            << marchMondays << ten << two << march8 << half << two << true << gone8 << 2;
        row("the new 22:00-02:00 around a stored 00:30-02:00")
            << marchMondays << half << two << march8 << ten << two << true << gone8 << 2;
        // Sunday 7 March's night runs to Monday 6:00 and meets the new Monday 00:00 to 1:00.
        row("Sunday's night runs into the new 00:00-01:00")
            << marchMondays << ten << QTime(6, 0) << QStringList{"7 2027-03-07 2027-03-07"} << midnight
            << QTime(1, 0) << true << gone8 << 2;
        row("the new night runs into Tuesday's 00:30-05:00")
            << marchMondays << half << QTime(5, 0) << QStringList{"2 2027-03-09 2027-03-09"} << ten << QTime(6, 0)
            << true << gone8 << 2;
        // Equal windows always clash.
        row("control: equal windows ending at 00:00")
            << marchMondays << four << midnight << march8 << four << midnight << true << gone8 << 2;
        row("control: the new 00:00-08:00 touching a stored 16:00-00:00")
            << marchMondays << four << midnight << march8 << midnight << QTime(8, 0) << false << QStringList{} << 1;
        // The new Monday window ends at Tuesday 00:00, where Tuesday's shift starts: touching ends
        // do not clash.
        row("control: the new 16:00-00:00 touching Tuesday's 00:00-08:00")
            << marchMondays << midnight << QTime(8, 0) << QStringList{"2 2027-03-09 2027-03-09"} << four << midnight
            << false << QStringList{} << 1;
        // The new 00:10 to 1:10 lies early on the Monday, while the stored 16:00 to 00:00 ends at
        // Tuesday's midnight, so they never meet.
        row("control: the new 00:10-01:10 apart from a stored 16:00-00:00")
            << marchMondays << four << midnight << march8 << QTime(0, 10) << QTime(1, 10) << false << QStringList{}
            << 1;
    }
}

// Day's hours are typed so that they meet another shift of E1 on some days;
// Yes to both questions takes only those days out of Day's rows, each row
// keeping its other days, and the other shift stays as stored.
void ModifyShiftTest::overlapTakesOnlyTheCollidingDays()
{
    QFETCH(QByteArray, zone);
    QFETCH(QStringList, dayRows);
    QFETCH(QTime, otherStart);
    QFETCH(QTime, otherEnd);
    QFETCH(QStringList, otherRows);
    QFETCH(QTime, newStart);
    QFETCH(QTime, newEnd);
    QFETCH(bool, asked);
    QFETCH(QStringList, goneDays);
    QFETCH(int, dayRowsAfter);

    const ScopedTimeZone timeZone(zone.constData());
    storeEmployee("E1");
    // The window is one hour on each side; addSecs wraps around midnight, so a 00:00 start gets a
    // 23:00 Min.
    const Shift other = storeShift(makeShift("Other", otherStart, otherEnd, otherStart.addSecs(-3600),
                                             otherEnd.addSecs(3600)));
    const Shift day = storeShift(makeShift("Day", QTime(13, 0), QTime(17, 0), QTime(12, 0), QTime(18, 0)));
    const std::vector<EmployeeShift> dayAssigned = rowsOf(day, dayRows);
    ShiftManager::assignShifts(dayAssigned);
    ShiftManager::assignShifts(rowsOf(other, otherRows));
    // The other shift's days are read back before the edit and compared afterwards: it must stay
    // as stored.
    const QList<QDate> otherDays = daysOf(storedRowsOf(other.ID));
    QList<QDate> dayDays = daysOf(dayAssigned);
    // removeOne fails if a listed gone day is not among Day's days, which checks the data row
    // itself.
    for (const QString &gone : goneDays)
        QVERIFY(dayDays.removeOne(QDate::fromString(gone, Qt::ISODate)));

    QuestionScript questions({true, true});
    ModifyShift dialog(nullptr, "Edit Shift", false, day);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    typeTimeAsUser(child<CustomQTimeEdit>(&dialog, "cusTetStart"), newStart.toString("HH:mm"));
    typeTimeAsUser(child<CustomQTimeEdit>(&dialog, "cusTetEnd"), newEnd.toString("HH:mm"));
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    // The time-change question is always asked since Day is assigned; the overlap question only
    // when a clash exists.
    QCOMPARE(questions.requests().size(), asked ? 2 : 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    Shift stored;
    ShiftManager::getShift(day.ID, &stored);
    QCOMPARE(tmTimeOfDay(stored.Start), newStart);
    QCOMPARE(tmTimeOfDay(stored.End), newEnd);
    const std::vector<EmployeeShift> dayStored = storedRowsOf(day.ID);
    QCOMPARE(daysOf(dayStored), dayDays);
    QCOMPARE(int(dayStored.size()), dayRowsAfter);
    for (const EmployeeShift &row : dayStored) {
        // Each remaining row takes the new hours.
        QCOMPARE(tmTimeOfDay(row.StartShift), newStart);
        QCOMPARE(tmTimeOfDay(row.EndShift), newEnd);
    }
    QCOMPARE(daysOf(storedRowsOf(other.ID)), otherDays);
}

void ModifyShiftTest::roundingFieldsFollowRoundTo()
{
    ModifyShift dialog(nullptr, "Add Shift", true, Shift());
    auto *roundTo = child<QLineEdit>(&dialog, "txtRoundTo");
    auto *downIn = child<QLineEdit>(&dialog, "txtRoundDownIn");
    auto *upIn = child<QLineEdit>(&dialog, "txtRoundUpIn");
    auto *downOut = child<QLineEdit>(&dialog, "txtRoundDownOut");
    auto *upOut = child<QLineEdit>(&dialog, "txtRoundUpOut");
    // The up fields are computed, not typed, so they are disabled.
    QVERIFY(!upIn->isEnabled());

    roundTo->setText("15");
    // With nothing yet in the down field, up takes the whole 15.
    QCOMPARE(upIn->text(), QString("15"));
    downIn->clear();
    // 20 exceeds RoundTo 15, so the down field is held at 15 and up becomes 0.
    QTest::keyClicks(downIn, "20");
    QCOMPARE(downIn->text(), QString("15"));
    QCOMPARE(upIn->text(), QString("0"));
    downOut->setText("5");
    // Down 5 leaves up 15 - 5 = 10.
    QCOMPARE(upOut->text(), QString("10"));
    downOut->clear();
    // A cleared down field reads 0 and up takes all 15.
    QCOMPARE(downOut->text(), QString("0"));
    QCOMPARE(upOut->text(), QString("15"));

    downIn->setText("7");
    roundTo->setText("20");
    // A new RoundTo resets both down fields to 0 and both up fields to the new 20.
    QCOMPARE(downIn->text(), QString("0"));
    QCOMPARE(downOut->text(), QString("0"));
    QCOMPARE(upIn->text(), QString("20"));
    QCOMPARE(upOut->text(), QString("20"));

    roundTo->setText("31");
    // The name is filled so that the first error raised is the range of RoundTo 31.
    child<QLineEdit>(&dialog, "txtName")->setText("Day");
    QCOMPARE(codeOf([&] { dialog.validateInput(); }), unsigned(VKR_ROUNDING_VALUE_OUT_OF_RANGE));
}

void ModifyShiftTest::firstEditOfStartAndEndMovesTheWindow()
{
    ModifyShift dialog(nullptr, "Add Shift", true, Shift());
    auto *start = child<CustomQTimeEdit>(&dialog, "cusTetStart");
    auto *end = child<CustomQTimeEdit>(&dialog, "cusTetEnd");
    auto *min = child<CustomQTimeEdit>(&dialog, "cusTetMin");
    auto *max = child<CustomQTimeEdit>(&dialog, "cusTetMax");
    start->setTime(QTime(9, 30));
    // setTime alone leaves Min at 8:00; only editingFinished moves it.
    QCOMPARE(min->time(), QTime(8, 0));
    emit start->editingFinished();
    // The first finished edit of Start keeps Min one hour before: 9:30 gives 8:30.
    QCOMPARE(min->time(), QTime(8, 30));
    start->setTime(QTime(10, 0));
    emit start->editingFinished();
    // A second finished edit of Start, to 10:00, no longer moves Min.
    QCOMPARE(min->time(), QTime(8, 30));

    end->setTime(QTime(23, 30));
    emit end->editingFinished();
    // Max follows End by one hour and wraps past midnight: 23:30 gives 0:30.
    QCOMPARE(max->time(), QTime(0, 30));
    // OK is enabled after these edits although no name was typed.
    QVERIFY(child<QPushButton>(&dialog, "btOk")->isEnabled());
}

void ModifyShiftTest::typedStartIsStored_data()
{
    addTypedTimeRows();
}

// A new shift whose start is typed into its field as it is shown.
void ModifyShiftTest::typedStartIsStored()
{
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QTime, time);

    const ScopedProgramLanguage programLanguage(language);
    ModifyShift dialog(nullptr, "Add Shift", true, Shift());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The name is typed with keys so that the save passes the name check and OK is enabled.
    QTest::keyClicks(child<QLineEdit>(&dialog, "txtName"), "Typed");
    auto *start = child<CustomQTimeEdit>(&dialog, "cusTetStart");
    typeTimeAsUser(start, typed);
    QCOMPARE(timeRefusalShown(start), !taken);
    // Refused text leaves Start at its default 9:00.
    const QTime expected = taken ? time : QTime(9, 0);
    QCOMPARE(start->time(), expected);

    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    Shift stored;
    ShiftManager::getShift(intOf("select ID from Shifts"), &stored);
    QCOMPARE(tmTimeOfDay(stored.Start), expected);
}

// Editing only the name of a night shift keeps its Min and Max; a changed
// End still moves Max, and only Max.
void ModifyShiftTest::untouchedWindowKeepsItsStoredTimes()
{
    const Shift night = storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(20, 0), QTime(8, 0)));
    {
        ModifyShift dialog(nullptr, "Edit Shift", false, night);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *name = child<QLineEdit>(&dialog, "txtName");
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClick(name, Qt::Key_End);
        // The "s" goes after "Night" because End moved the cursor there, so the name saved is
        // "Nights".
        QTest::keyClicks(name, "s");
        child<QPushButton>(&dialog, "btOk")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    Shift stored;
    ShiftManager::getShift(night.ID, &stored);
    QCOMPARE(stored.Name, std::string("Nights"));
    QCOMPARE(tmTimeOfDay(stored.Min), QTime(20, 0));
    QCOMPARE(tmTimeOfDay(stored.Max), QTime(8, 0));

    ModifyShift dialog(nullptr, "Edit Shift", false, stored);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    typeTimeAsUser(child<CustomQTimeEdit>(&dialog, "cusTetEnd"), "05:00:00 AM");
    // Clicking the name field ends the entry in End.
    QTest::mouseClick(child<QLineEdit>(&dialog, "txtName"), Qt::LeftButton);
    // The changed End, 5:00, moves Max to 6:00, one hour later; Min keeps the stored 20:00.
    QCOMPARE(child<CustomQTimeEdit>(&dialog, "cusTetMax")->time(), QTime(6, 0));
    QCOMPARE(child<CustomQTimeEdit>(&dialog, "cusTetMin")->time(), QTime(20, 0));
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    ShiftManager::getShift(night.ID, &stored);
    QCOMPARE(tmTimeOfDay(stored.End), QTime(5, 0));
    QCOMPARE(tmTimeOfDay(stored.Min), QTime(20, 0));
    QCOMPARE(tmTimeOfDay(stored.Max), QTime(6, 0));
}

namespace {

// Ends an entry as a user does: Tab, or a click on the name field, which
// moves the focus before it presses.
void leaveField(QDialog &dialog, bool byClick)
{
    // The Tab goes to whichever widget has the focus, the time field being typed in.
    if (byClick)
        QTest::mouseClick(child<QLineEdit>(&dialog, "txtName"), Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

void addLeavingRows()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("Tab") << false;
    QTest::newRow("click") << true;
}

} // namespace

void ModifyShiftTest::windowFollowsOnlyRealChanges_data()
{
    addLeavingRows();
}

// A refused Start or End (read as a time part of the way), or one typed as
// it already was, moves neither Min nor Max; the first real change then
// still does.
void ModifyShiftTest::windowFollowsOnlyRealChanges()
{
    QFETCH(bool, byClick);

    ModifyShift dialog(nullptr, "Add Shift", true, Shift());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *start = child<CustomQTimeEdit>(&dialog, "cusTetStart");
    auto *end = child<CustomQTimeEdit>(&dialog, "cusTetEnd");
    auto *min = child<CustomQTimeEdit>(&dialog, "cusTetMin");
    auto *max = child<CustomQTimeEdit>(&dialog, "cusTetMax");

    // "10:00 XM" is refused, so Start stays 9:00 and Min stays 8:00.
    typeTimeAsUser(start, "10:00 XM", Qt::Key_unknown);
    leaveField(dialog, byClick);
    QVERIFY(timeRefusalShown(start));
    QCOMPARE(start->time(), QTime(9, 0));
    QCOMPARE(min->time(), QTime(8, 0));
    // "5:00 PM" equals the End already shown, so Max stays 18:00.
    typeTimeAsUser(end, "5:00 PM", Qt::Key_unknown);
    leaveField(dialog, byClick);
    QCOMPARE(max->time(), QTime(18, 0));

    // The first real change of Start still moves Min: 10:00 gives 9:00.
    typeTimeAsUser(start, "10:00", Qt::Key_unknown);
    leaveField(dialog, byClick);
    QCOMPARE(min->time(), QTime(9, 0));
    // 19:30 is the first real change of End, so Max becomes 20:30.
    typeTimeAsUser(end, "19:30", Qt::Key_unknown);
    leaveField(dialog, byClick);
    QCOMPARE(max->time(), QTime(20, 30));
}

void ModifyShiftTest::typedMinAndMaxStay_data()
{
    addLeavingRows();
}

// A Min or Max typed in the dialog stays when Start or End change later.
void ModifyShiftTest::typedMinAndMaxStay()
{
    QFETCH(bool, byClick);

    ModifyShift dialog(nullptr, "Add Shift", true, Shift());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(child<QLineEdit>(&dialog, "txtName"), "Late");
    // Min 19:00 and Max 8:00 are typed first. Start 21:00 and End 6:00 would otherwise move them
    // to 20:00 and 7:00.
    typeTimeAsUser(child<CustomQTimeEdit>(&dialog, "cusTetMin"), "07:00:00 PM", Qt::Key_unknown);
    leaveField(dialog, byClick);
    typeTimeAsUser(child<CustomQTimeEdit>(&dialog, "cusTetMax"), "08:00:00 AM", Qt::Key_unknown);
    leaveField(dialog, byClick);
    typeTimeAsUser(child<CustomQTimeEdit>(&dialog, "cusTetStart"), "09:00:00 PM", Qt::Key_unknown);
    leaveField(dialog, byClick);
    typeTimeAsUser(child<CustomQTimeEdit>(&dialog, "cusTetEnd"), "06:00:00 AM", Qt::Key_unknown);
    leaveField(dialog, byClick);
    QCOMPARE(child<CustomQTimeEdit>(&dialog, "cusTetMin")->time(), QTime(19, 0));
    QCOMPARE(child<CustomQTimeEdit>(&dialog, "cusTetMax")->time(), QTime(8, 0));

    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    Shift stored;
    ShiftManager::getShift(intOf("select ID from Shifts"), &stored);
    QCOMPARE(tmTimeOfDay(stored.Start), QTime(21, 0));
    QCOMPARE(tmTimeOfDay(stored.Min), QTime(19, 0));
    QCOMPARE(tmTimeOfDay(stored.Max), QTime(8, 0));
}

// Edit a shift, Add under "Registration In", and type a time at once: it goes
// into the rule's first field, and the blank in it presses no button.
void ModifyShiftTest::ruleEditorTakesATimeTypedAtOnce()
{
    const Shift day = storeShift(makeShift("Day", QTime(9, 0), QTime(17, 0), QTime(7, 0), QTime(18, 0)));
    ModifyShift dialog(nullptr, "Edit Shift", false, day);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QString focused;
    ModalDialogDriver driver;
    driver.answer([&focused](QWidget *shown) {
        // Keys go to the focused widget once the editor has the focus.
        const auto focusInEditor = [shown] {
            QWidget *widget = QApplication::focusWidget();
            return widget && shown->isAncestorOf(widget);
        };
        // After five seconds the editor is rejected, so the driver does not hang and the empty
        // focused name fails the check below.
        if (!QTest::qWaitFor(focusInEditor, 5000)) {
            static_cast<QDialog *>(shown)->reject();
            return;
        }
        QWidget *first = QApplication::focusWidget();
        focused = first->objectName();
        QTest::keyClicks(first, "07:30 AM");
        QTest::keyClick(first, Qt::Key_Tab);
        // OK is clicked only if the editor is still open after the typing and the Tab.
        if (shown->isVisible())
            QTest::mouseClick(child<QPushButton>(shown, "btOk"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(&dialog, "btAddInRule"), Qt::LeftButton);
    QVERIFY(driver.allAnswered());
    QCOMPARE(focused, QString("cusTetFrom"));
    QCOMPARE(messageOf(&dialog), QString("Rounding rule was added successfully."));

    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The typed 7:30 became the From time of the one stored check-in rule.
    QCOMPARE(storedFromTimes(day.ID, 0), std::vector<QTime>{QTime(7, 30)});
}

void ModifyShiftTest::fieldsOverAnotherProgramsWrite_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("edit"); // "name" or "break"
    QTest::addColumn<bool>("refused");
    // The stored text is name, break, round-to and rule count joined by blanks, such as "Day shift
    // 0 0 1".
    QTest::addColumn<QString>("stored"); // name, break, round-to, rules; "" when gone

    // The unrefused rows run under three zones; the Start checked at the end must read 9:00 in
    // each.
    for (const QByteArray &zone : {QByteArray("UTC"), QByteArray("Asia/Kolkata"), QByteArray("America/Denver")}) {
        QTest::newRow(zone + ": nothing, the name edited") << zone << "" << "name" << false << "Day shift 0 0 1";
        QTest::newRow(zone + ": nothing, the break edited") << zone << "" << "break" << false << "Day 30 0 1";
    }
    // Another program sets break and round-to while the user renames: both changes are kept, as
    // "Day shift 45 15 1".
    QTest::newRow("break and round-to set meanwhile, the name edited")
        << QByteArray("UTC") << "update Shifts set BreakDeduction = 45, RoundTo = 15 where ID = :id" << "name"
        << false << "Day shift 45 15 1";
    QTest::newRow("renamed meanwhile, the break edited")
        << QByteArray("UTC") << "update Shifts set Name = 'Morning' where ID = :id" << "break" << false
        << "Morning 30 0 1";
    // Both sides renamed: the save is refused, the other program's name stays and the added rule
    // is not written.
    QTest::newRow("renamed meanwhile, the name edited")
        << QByteArray("UTC") << "update Shifts set Name = 'Morning' where ID = :id" << "name" << true
        << "Morning 0 0 0";
    QTest::newRow("break set meanwhile, the break edited")
        << QByteArray("UTC") << "update Shifts set BreakDeduction = 45 where ID = :id" << "break" << true
        << "Day 45 0 0";
    // The shift is deleted meanwhile: the save is refused, and the empty text means no row
    // remains.
    QTest::newRow("deleted meanwhile") << QByteArray("UTC") << "delete from Shifts where ID = :id" << "name" << true
                                       << "";
}

// Day's editor is open while another program writes the shift; the user
// edits one field and adds a rule. Only what the user changed is written,
// over the shift as shown; a field both changed, or a shift gone, refuses
// the save and no rule is written.
void ModifyShiftTest::fieldsOverAnotherProgramsWrite()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, meanwhile);
    QFETCH(QString, edit);
    QFETCH(bool, refused);
    QFETCH(QString, stored);

    ScopedTimeZone timeZone(zone.constData());
    const int id = storeShift(makeShift("Day", QTime(9, 0), QTime(17, 0), QTime(6, 0), QTime(19, 0))).ID;
    std::vector<Shift> listed;
    ShiftManager::getShifts(&listed);
    QCOMPARE(listed.size(), std::size_t(1));

    // The dialog gets the shift as getShifts returns it, not the copy storeShift gave back.
    ModifyShift dialog(nullptr, "Edit Shift", false, listed.front());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *field = child<QLineEdit>(&dialog, edit == "name" ? "txtName" : "txtBreak");
    QTest::mouseClick(field, Qt::LeftButton);
    // Ctrl+A selects the field so the typed text replaces the old value.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, edit == "name" ? "Day shift" : "30");
    ModalDialogDriver driver;
    driver.answer(ruleAnswer(QTime(8, 0), QTime(8, 30), QTime(8, 30)));
    child<QPushButton>(&dialog, "btAddInRule")->click();
    QVERIFY(driver.allAnswered());
    // The statement runs only after the rule is added and before OK, while the dialog still shows
    // the old row.
    if (!meanwhile.isEmpty())
        execSql(meanwhile.replace(":id", QString::number(id)).toStdString());
    QTest::mouseClick(child<QPushButton>(&dialog, "btOk"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(refused ? QDialog::Rejected : QDialog::Accepted));
    QCOMPARE(dialog.changedMeanwhile(), refused);
    const std::string where = " from Shifts where ID = " + idText(id);
    // An empty string stands for a shift that is gone; otherwise the four values are joined by
    // blanks.
    const std::string now =
        textOf("select count(*)" + where) == "0"
            ? std::string()
            : textOf("select Name" + where) + " " + textOf("select BreakDeduction" + where) + " "
                  + textOf("select RoundTo" + where) + " "
                  + textOf("select count(*) from RoundingRules where ShiftID = " + idText(id));
    QCOMPARE(QString::fromStdString(now), stored);
    if (stored.isEmpty()) {
        // A refused save of a deleted shift leaves no rule with its ID.
        QCOMPARE(textOf("select count(*) from RoundingRules where ShiftID = " + idText(id)), std::string("0"));
    } else {
        Shift after;
        ShiftManager::getShift(id, &after);
        // Start was never edited and must still read 9:00 under the row's zone.
        QCOMPARE(tmTimeOfDay(after.Start), QTime(9, 0));
    }
}

QTEST_MAIN(ModifyShiftTest)
#include "tst_modifyshift.moc"
