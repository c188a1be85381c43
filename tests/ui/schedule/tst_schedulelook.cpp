/*
 * Opens the schedule pages and their dialogs on screen, saves each one as a picture, and asserts
 * geometry: exact sizes, header fonts, table texts shown whole, and widgets that must not move
 * when a message line appears. Each slot builds its own TestDatabase, stores the shifts or absence
 * kinds it needs, then shows a page or dialog. A modal dialog is inspected inside a
 * ModalDialogDriver callback that is registered before the click that opens it, and the callback
 * closes the dialog so the click can return. initTestCase applies the program's look to the
 * application first, so every size and font compared here is measured under that stylesheet.
 */
#include <QTest>

#include <memory>

#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QTableView>

#include <QStandardItemModel>

#include "app/applicationstylesheet.h"
#include "assignmentfixture.h"
#include "lookchecks.h"
#include "modaldialogdriver.h"
#include "schedulefixture.h"
#include "screenshot.h"
#include "services/applicationmode.h"
#include "services/datainterfaces.h"
#include "testdatabase.h"
#include "typedtime.h"
#include "ui/schedule/exceptionassignment.h"
#include "ui/schedule/exceptionlist.h"
#include "ui/schedule/modifyexception.h"
#include "ui/schedule/modifyroundingrule.h"
#include "ui/schedule/modifyshift.h"
#include "ui/schedule/shiftassignment.h"
#include "ui/schedule/shiftlist.h"

// The shifts page and its editors on a real X server, saved as pictures for
// a person to look at; the checks are of geometry, not pixels.
class ScheduleLookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageAndEditors();
    void assignmentDialog();
    void assignmentMessageKeepsTheListsInPlace_data();
    void assignmentMessageKeepsTheListsInPlace();
    void editorMessageKeepsOkInPlace_data();
    void editorMessageKeepsOkInPlace();
    void exceptionsPage();
    void editorsAfterTyping();
    void refusedTimeNote();
};

namespace {

// The assignment dialogs' company, stand-alone, with the shift Day stored.
Shift storeAssignmentCompanyWithDay()
{
    // Both mode setters are set to stand-alone before the company is stored, matching what the
    // assignment dialogs read when they open.
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    storeAssignmentCompany();
    // The Day shift is returned with its stored ID, because callers select its row in the dialog's
    // shift table by that ID.
    return storeShift(makeShift("Day", QTime(8, 0), QTime(16, 0), QTime(7, 0), QTime(17, 0)));
}

// Gives field the focus and types text into it, as at the keyboard, over
// a spin box's whole text.
void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    // For a spin box or time edit, selecting everything first makes the typed text replace the
    // whole value instead of being inserted at the cursor; a plain line edit is typed into as it
    // stands.
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(field))
        spinBox->selectAll();
    // keyClicks sends one key event per character, so the field's own validators and change
    // signals run as they would for a user.
    QTest::keyClicks(field, text);
}

} // namespace

void ScheduleLookTest::initTestCase()
{
    // Applied once for the whole run, before any widget is built, so every widget picks up the
    // stylesheet when it is created.
    applyProgramLook(*qApp);
}

void ScheduleLookTest::pageAndEditors()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // Early and Late only fill the list; Night is the shift the editor opens on.
    storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    storeShift(makeShift("Late", QTime(14, 0), QTime(22, 0), QTime(13, 0), QTime(23, 0)));
    // Night crosses midnight (22:00-06:00) and carries three rounding rules; the two whose first
    // argument is 0 are the ones counted in tblIn below.
    const Shift night = storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)),
                                   {makeRule(0, QTime(21, 0), QTime(22, 0), QTime(22, 0)),
                                    makeRule(0, QTime(22, 1), QTime(22, 15), QTime(22, 15)),
                                    makeRule(1, QTime(6, 0), QTime(7, 0), QTime(6, 0))});

    // The page is built with four null arguments and then read straight from the test database.
    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!saveScreenshot(&page, "shiftlist-1280x800").isEmpty());
    // The page title's point size is pinned at 40 under the program's look.
    QCOMPARE(child<QLabel>(&page, "lblShiftManagement")->font().pointSize(), 40);

    // The editor opens in edit mode on Night, so its rule tables are already filled.
    ModifyShift editor(nullptr, "Edit Shift", false, night);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(!saveScreenshot(&editor, "modifyshift-edit").isEmpty());
    // The editor's exact size is pinned; any layout change that makes it grow or shrink fails
    // here.
    QCOMPARE(editor.size(), QSize(628, 463));
    // Two rows: the two rules stored with first argument 0.
    QCOMPARE(child<QTableView>(&editor, "tblIn")->model()->rowCount(), 2);
    // The three times of a rule share the narrow table: none runs past its
    // edge, and header and cells show whole.
    for (const char *name : {"tblIn", "tblOut"}) {
        auto *rules = child<QTableView>(&editor, name);
        // A header no longer than the viewport means the columns fit without horizontal scrolling;
        // the table name is the failure message.
        QVERIFY2(rules->horizontalHeader()->length() <= rules->viewport()->width(), name);
        // cutCellTexts lists every cell whose text does not fit; the list is joined into the
        // failure message so one run shows all of them.
        QVERIFY2(cutCellTexts(rules).isEmpty(), qPrintable(cutCellTexts(rules).join("; ")));
    }
    QVERIFY2(hiddenHeaderTexts(&editor).isEmpty(), qPrintable(hiddenHeaderTexts(&editor).join("; ")));
    // Also with a rule selected.
    child<QTableView>(&editor, "tblIn")->selectRow(0);
    QVERIFY(!saveScreenshot(&editor, "modifyshift-edit-selected").isEmpty());
    QVERIFY2(hiddenHeaderTexts(&editor).isEmpty(), qPrintable(hiddenHeaderTexts(&editor).join("; ")));

    // The driver answers the modal rule editor that the button below opens; results are written to
    // locals captured by reference, because the editor's own event loop blocks the click until the
    // callback cancels it.
    ModalDialogDriver driver;
    QString picture;
    QSize ruleEditorSize;
    // Runs while the rule editor is shown: it takes the picture and the size, then presses Cancel
    // so the editor closes and the click returns.
    driver.answer([&](QWidget *shown) {
        picture = saveScreenshot(shown, "modifyroundingrule-add");
        ruleEditorSize = shown->size();
        ModalDialogDriver::clickButton(shown, "Cancel");
    });
    child<QPushButton>(&editor, "btAddOutRule")->click();
    // allAnswered is true only if the callback ran, that is, only if the button really opened a
    // modal dialog.
    QVERIFY(driver.allAnswered());
    QVERIFY(!picture.isEmpty());
    QCOMPARE(ruleEditorSize, QSize(300, 179));
}

void ScheduleLookTest::assignmentDialog()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // The company is stand-alone and Day is stored; Night is added so the shift table has more
    // than one row.
    const Shift day = storeAssignmentCompanyWithDay();
    // Night crosses midnight, which makes its times the widest text in the shift table.
    storeShift(makeShift("Night", QTime(22, 0), QTime(6, 0), QTime(21, 0), QTime(7, 0)));

    ShiftList page(nullptr, nullptr, nullptr, nullptr);
    ModalDialogDriver driver;
    QString picture;
    QSize openingSize;
    QStringList cut;
    // Every check made inside the shown dialog appends to cut instead of failing at once, and the
    // dialog is rejected at the end so the page's click returns.
    driver.answer([&](QWidget *shown) {
        auto *dialog = static_cast<QDialog *>(shown);
        openingSize = dialog->size();
        // Chooses Selection with E1 and E2 checked, so the employee list shows checked rows in the
        // picture.
        ChoiceDriver{dialog}.choose("select:E1,E2");
        // Selects Day's row by its ID, so the picture also shows a selected shift.
        selectRows(child<QTableView>(dialog, "tblShift"), {QString::number(day.ID)});
        picture = saveScreenshot(dialog, "shiftassignment");
        // At its opening size: the shifts' times and the headers whole,
        // several rows of each list, the buttons' texts whole in bold too.
        auto *shifts = child<QTableView>(dialog, "tblShift");
        // The four checks each return the texts or columns that are cut off; an empty result from
        // all of them is what passes.
        cut << cutCellTexts(shifts) << hiddenHeaderTexts(dialog) << columnsPastView(shifts)
            << cutBoldButtonTexts(dialog);
        // The fewest rows each list must show at the opening size: 3 for shifts, 4 for
        // departments, 4 for employees.
        const std::pair<const char *, int> lists[] = {{"tblShift", 3}, {"tblDepartment", 4}, {"tblEmp", 4}};
        for (const auto &[name, fewest] : lists) {
            const int rows = rowsShown(child<QTableView>(dialog, name));
            // A list that shows, say, 2 rows of tblEmp adds "2 rows of tblEmp" to the failures.
            if (rows < fewest)
                cut << QStringLiteral("%1 rows of %2").arg(rows).arg(QLatin1String(name));
        }
        // Every widget of the form lies inside the dialog, the two buttons
        // side by side.
        for (const char *name : {"tblShift", "detStart", "detEnd", "chkWed", "chkSun", "tblDepartment", "tblEmp",
                                 "lblError", "btApplyDefault", "btApplyChanges"})
            QVERIFY2(QRect(QPoint(0, 0), dialog->size()).contains(geometryIn(dialog, child<QWidget>(dialog, name))),
                     name);
        // The right edge of Apply Default strictly left of Apply Changes' left edge means the
        // buttons sit side by side without overlapping.
        QVERIFY(geometryIn(dialog, child<QWidget>(dialog, "btApplyDefault")).right()
                < geometryIn(dialog, child<QWidget>(dialog, "btApplyChanges")).left());
        // Rejecting ends the dialog's event loop, so the click on the page returns.
        dialog->reject();
    });
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The page's button opens the dialog modally; the driver's callback runs while it is open.
    child<QPushButton>(&page, "btAssignmentShift")->click();
    QVERIFY(driver.allAnswered());
    QVERIFY(!picture.isEmpty());
    // Room on a 1024 x 768 screen for the title bar too.
    QVERIFY(openingSize.width() <= 1024 && openingSize.height() <= 720);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
}

void ScheduleLookTest::assignmentMessageKeepsTheListsInPlace_data()
{
    // One row per dialog: true opens ShiftAssignment over the page's tblShift, false opens
    // ExceptionAssignment over the page's tblException.
    QTest::addColumn<bool>("shifts");
    QTest::newRow("shift assignment") << true;
    QTest::newRow("absence-kind assignment") << false;
}

// Apply for a weekday outside the period: the message line shows in red and
// hides 5 s later. The lists and the choice stay where they were, so a
// click aimed at an employee while the message shows lands on that row.
void ScheduleLookTest::assignmentMessageKeepsTheListsInPlace()
{
    QFETCH(bool, shifts);
    TestDatabase db;
    QVERIFY(db.isValid());
    const Shift day = storeAssignmentCompanyWithDay();
    // Absence kind 1 is stored so the absence-kind dialog has a row; that row is selected by the
    // ID "1".
    execSql("insert into Exceptions(ID, Name, PaidCoefficient, WorkCoefficient) values(1, 'Vacation', 1, 0)");

    // The dialogs get the list of the page they open from.
    ShiftList shiftPage(nullptr, nullptr, nullptr, nullptr);
    ExceptionList kindPage(nullptr, nullptr, nullptr, nullptr);
    const char *listName = shifts ? "tblShift" : "tblException";
    // Only the page matching the data row is used; the other is built without being shown.
    QWidget *page = shifts ? static_cast<QWidget *>(&shiftPage) : &kindPage;
    // The dialogs take the page's QStandardItemModel; a page whose list holds another model type
    // fails the QVERIFY below.
    auto *pageList = qobject_cast<QStandardItemModel *>(child<QTableView>(page, listName)->model());
    QVERIFY(pageList);
    // Both dialog types are owned through QDialog, so the rest of the test does not depend on
    // which one is open.
    std::unique_ptr<QDialog> dialog;
    if (shifts)
        dialog = std::make_unique<ShiftAssignment>(nullptr, nullptr, pageList);
    else
        dialog = std::make_unique<ExceptionAssignment>(nullptr, nullptr, pageList);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    const ChoiceDriver driver{dialog.get()};
    // The period is the single day Monday 2 June 2025.
    const QDate june2(2025, 6, 2);
    driver.setPeriod(june2, june2);
    driver.choose("select:E1");
    // Weekday 2 matches no day of a period that holds only Monday, so Apply is refused with the
    // message.
    driver.setWeekdays("2");
    selectRows(child<QTableView>(dialog.get(), listName), {QString::number(shifts ? day.ID : 1)});
    auto *employees = child<QTableView>(dialog.get(), "tblEmp");
    auto *message = child<QLabel>(dialog.get(), "lblError");
    QVERIFY(!message->isVisible());
    // Geometry of the employee and department tables, the three choice buttons and the shift or
    // kind list, in dialog coordinates, so a shift inside a layout is caught even if the widget
    // keeps its own size.
    const auto places = [&] {
        QList<QRect> rects;
        for (const char *name : {"tblEmp", "tblDepartment", "radAll", "radSelect", "radDep", listName})
            rects << geometryIn(dialog.get(), child<QWidget>(dialog.get(), name));
        return rects;
    };
    // The baseline, taken before the message line has ever shown.
    const QList<QRect> atOpening = places();
    // Aimed at E2's row before the message shows.
    int aimed = -1;
    // Finds the employee row whose name cell contains E2; if several matched, the last one would
    // win.
    for (int row = 0; row < employees->model()->rowCount(); ++row) {
        if (employees->model()->index(row, 1).data().toString().contains("E2"))
            aimed = row;
    }
    QVERIFY(aimed >= 0);
    // The aim is stored in dialog coordinates before the message shows, so the later click tests
    // whether that same dialog point still lands on E2's row.
    const QPoint aim = employees->viewport()->mapTo(
        dialog.get(), employees->visualRect(employees->model()->index(aimed, 1)).center());

    auto *apply = child<QPushButton>(dialog.get(), "btApplyChanges");
    // A real mouse click, so the button must be enabled and under the pointer.
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(message->isVisible());
    QVERIFY(driver.messageIsError());
    // While the message shows, every watched widget must sit exactly where it was at opening.
    QCOMPARE(places(), atOpening);
    QVERIFY(!saveScreenshot(dialog.get(), shifts ? "shiftassignment-message" : "exceptionassignment-message")
                 .isEmpty());

    // The message hides 5 s after it shows; waiting up to 7 s leaves margin before timing out.
    QTRY_VERIFY_WITH_TIMEOUT(!message->isVisible(), 7000);
    QCOMPARE(places(), atOpening);

    // Apply is on again once the choice changes.
    driver.setWeekdays("3");
    // Apply was turned off after the refusal; changing the weekday turns it on again.
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    QVERIFY(message->isVisible());
    // The stored aim is mapped back into the viewport's coordinates, with the message showing
    // again.
    QTest::mouseClick(employees->viewport(), Qt::LeftButton, {}, employees->viewport()->mapFrom(dialog.get(), aim));
    // E2 was not chosen, so the click landing on E2's row turns its check box in column 0 to
    // Checked; a row that moved would leave it unchecked.
    QCOMPARE(employees->model()->index(aimed, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

void ScheduleLookTest::editorMessageKeepsOkInPlace_data()
{
    // Which editor the row opens: "shift", "kind", or anything else for the rounding-rule editor.
    QTest::addColumn<QString>("editor");
    // The widgets, besides the dialog itself, whose geometry must not change while the message
    // shows.
    QTest::addColumn<QStringList>("still");
    QTest::newRow("shift editor") << "shift" << QStringList{"btOk", "btCancel", "tblOut", "groupRounding"};
    QTest::newRow("absence-kind editor") << "kind" << QStringList{"btOk", "btCancel", "chkOvertimeWork"};
    QTest::newRow("rounding-rule editor") << "rule" << QStringList{"btOk", "btCancel", "cusTetRounded"};
}

// A name another shift or kind has, or a rule over another, typed and
// refused at OK: the message line shows in red above OK and hides 5 s
// later. The dialog, OK and the fields stay where they were, so a click
// aimed at OK while the message shows lands on OK.
void ScheduleLookTest::editorMessageKeepsOkInPlace()
{
    QFETCH(QString, editor);
    QFETCH(QStringList, still);
    TestDatabase db;
    QVERIFY(db.isValid());
    // Early is stored so that typing "early" into a new shift's name gives a duplicate; the test
    // expects the refusal, so the names are compared without regard to case.
    storeShift(makeShift("Early", QTime(6, 0), QTime(14, 0), QTime(5, 0), QTime(15, 0)));
    // Vacation plays the same part for the absence-kind editor.
    execSql("insert into Exceptions(ID, Name, PaidCoefficient, WorkCoefficient) values(1, 'Vacation', 1, 0)");

    std::unique_ptr<QDialog> dialog;
    if (editor == "shift") {
        dialog = std::make_unique<ModifyShift>(nullptr, "Add Shift", true, Shift());
    } else if (editor == "kind") {
        dialog = std::make_unique<ModifyException>(nullptr, "Add Exception", true, Exception());
    } else {
        // The existing rule and the proposed one are both in the 07:00-18:00 window; typing 08:30
        // into From makes the proposed rule start inside the existing one, so OK is refused.
        const std::vector<RoundingRule> others = {makeRule(0, QTime(8, 0), QTime(9, 0), QTime(9, 0))};
        dialog = std::make_unique<ModifyRoundingRule>(nullptr, others, makeRule(0, QTime(9, 0), QTime(10, 0),
                                                                                QTime(10, 0)),
                                                      QTime(7, 0), QTime(18, 0), "Add Rounding Rule", true);
    }
    // Shown and activated, so keyboard input below reaches the fields.
    QVERIFY(showActive(dialog.get()));
    auto *message = child<QLabel>(dialog.get(), "lblError");
    auto *ok = child<QPushButton>(dialog.get(), "btOk");
    QVERIFY(!message->isVisible());
    // The dialog's own rect comes first, so the dialog growing or shrinking also fails the
    // comparison, not only its widgets moving.
    const auto places = [&] {
        QList<QRect> rects{dialog->rect()};
        for (const QString &name : still)
            rects << geometryIn(dialog.get(), child<QWidget>(dialog.get(), qPrintable(name)));
        return rects;
    };
    const QList<QRect> atOpening = places();
    // OK's centre before the message has ever shown, in dialog coordinates.
    const QPoint aim = geometryIn(dialog.get(), ok).center();

    // The rule editor is refused over a time; the other two editors over a duplicate name.
    if (editor == "rule")
        typeTimeAsUser(child<QTimeEdit>(dialog.get(), "cusTetFrom"), QStringLiteral("08:30:00 AM"));
    else
        typeInto(child<QLineEdit>(dialog.get(), "txtName"), editor == "shift" ? "early" : "vacation");
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(message->isVisible());
    // The message's style sheet must carry the error colour string.
    QVERIFY(message->styleSheet().contains("#a32a2a"));
    QVERIFY(!message->text().isEmpty());
    QVERIFY(dialog->isVisible());
    // A short wait lets the layout settle before the picture is taken.
    QTest::qWait(100);
    shoot(dialog.get(), QStringLiteral("%1-editor-message").arg(editor));

    // Up to 7 s, for a message that hides after 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!message->isVisible(), 7000);
    QTest::qWait(100);
    QCOMPARE(places(), atOpening);

    // Shown again, the click meant for OK while it shows lands on OK.
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(message->isVisible());
    QTest::qWait(100);
    // Whatever widget now lies under OK's old centre; if the message had pushed OK down, this
    // would be another widget and the click would miss OK.
    QWidget *target = dialog->childAt(aim);
    QVERIFY(target);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    // The click goes to that widget at that point, as a user's click would.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(dialog.get(), aim));
    // Exactly one clicked signal means the point still lands on OK.
    QCOMPARE(clicked.count(), 1);
}

void ScheduleLookTest::exceptionsPage()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    setModeHelper(APP_MODE_STANDALONE);
    setMode(APP_MODE_STANDALONE);
    storeAssignmentCompany();
    // Two kinds are stored; Training has IsOvertimeWork set and non-default coefficients, which
    // gives its row wider texts.
    execSql("insert into Exceptions(ID, Name, Paid, PaidCoefficient, WorkCoefficient, IsOvertimePaid, "
            "IsOvertimeWork) values(1, 'Vacation', '2025-06-02 08:00:00', 1, 0, 0, 0), "
            "(2, 'Training', '2025-06-02 04:30:00', 1.5, 10, 0, 1)");

    ExceptionList page(nullptr, nullptr, nullptr, nullptr);
    page.resize(1280, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!saveScreenshot(&page, "exceptionlist-1280x800").isEmpty());
    QCOMPARE(child<QLabel>(&page, "lblExceptionManagement")->font().pointSize(), 40);
    QCOMPARE(child<QTableView>(&page, "tblException")->columnWidth(1), 112 + 120);

    ModalDialogDriver driver;
    QSize assignmentSize;
    QString picture;
    driver.answer([&](QWidget *shown) {
        // Chooses the Sales department, so the department list shows a checked row in the picture.
        ChoiceDriver{static_cast<QDialog *>(shown)}.choose("dep:Sales");
        // Selects Training, ID 2, in the dialog's list.
        selectRows(child<QTableView>(shown, "tblException"), {"2"});
        picture = saveScreenshot(shown, "exceptionassignment");
        assignmentSize = shown->size();
        static_cast<QDialog *>(shown)->reject();
    });
    // The button's object name is used as it is spelled in the form.
    child<QPushButton>(&page, "btAssignmenException")->click();
    QVERIFY(driver.allAnswered());
    QVERIFY(!picture.isEmpty());
    // 511 x 610, where the message line's room, kept while it is hidden,
    // holds the layout 5 px taller.
    QCOMPARE(assignmentSize, QSize(511, 615));

    // Selecting Training on the page makes Edit open the editor on Training.
    selectRows(child<QTableView>(&page, "tblException"), {"2"});
    driver.answer([&](QWidget *shown) {
        picture = saveScreenshot(shown, "modifyexception-edit");
        // The editor on Training shows the overtime-work box.
        QVERIFY(child<QWidget>(shown, "chkOvertimeWork")->isVisible());
        ModalDialogDriver::clickButton(shown, "Cancel");
    });
    child<QPushButton>(&page, "btEditException")->click();
    QVERIFY(driver.allAnswered());
    QVERIFY(!picture.isEmpty());
}

// The shift and exception editors after a user typed into them: the typed
// name and times show, OK is on.
void ScheduleLookTest::editorsAfterTyping()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    // A new shift, so the name and time fields start from the editor's defaults.
    ModifyShift shiftEditor(nullptr, "Add Shift", true, Shift());
    QVERIFY(showActive(&shiftEditor));
    typeInto(child<QLineEdit>(&shiftEditor, "txtName"), "Night");
    // The time edits take 12-hour text with AM or PM; 10:00:00 PM must be read as 22:00, as
    // checked below.
    typeInto(child<QWidget>(&shiftEditor, "cusTetStart"), "10:00:00 PM");
    typeInto(child<QWidget>(&shiftEditor, "cusTetEnd"), "06:00:00 AM");
    // The minimum working hours take an hours:minutes text.
    typeInto(child<QWidget>(&shiftEditor, "tetMinWorkingHours"), "05:30");
    QVERIFY(child<QPushButton>(&shiftEditor, "btOk")->isEnabled());
    // Confirms the typed text was parsed into the time edit's value, not just shown.
    QCOMPARE(child<QTimeEdit>(&shiftEditor, "cusTetStart")->time(), QTime(22, 0));
    QVERIFY(!saveScreenshot(&shiftEditor, "modifyshift-typed").isEmpty());

    ModifyException exceptionEditor(nullptr, "Add Exception", true, Exception());
    QVERIFY(showActive(&exceptionEditor));
    typeInto(child<QLineEdit>(&exceptionEditor, "txtName"), "Leave");
    typeInto(child<QWidget>(&exceptionEditor, "tetPaidHours"), "08:30");
    QVERIFY(child<QPushButton>(&exceptionEditor, "btOk")->isEnabled());
    // 08:30 typed into paid hours is read as 8 h 30 min.
    QCOMPARE(child<QTimeEdit>(&exceptionEditor, "tetPaidHours")->time(), QTime(8, 30));
    QVERIFY(!saveScreenshot(&exceptionEditor, "modifyexception-typed").isEmpty());
}

// A refused time's note in the small rounding-rule editor, for each of its
// fields: whole inside the dialog and right beside its field.
void ScheduleLookTest::refusedTimeNote()
{
    const RoundingRule proposed = makeRule(0, QTime(8, 0), QTime(9, 0), QTime(9, 0));
    // No other rules and a 07:00-18:00 window, so the only refusal is the typed text that is not a
    // time.
    ModifyRoundingRule dialog(nullptr, {}, proposed, QTime(7, 0), QTime(18, 0), "Add Rounding Rule", true);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    for (const char *field : {"cusTetFrom", "cusTetTo", "cusTetRounded"}) {
        auto *edit = child<QTimeEdit>(&dialog, field);
        // Text that is not a time, typed into each of the three fields in turn.
        typeTimeAsUser(edit, QStringLiteral("xyz"));
        QVERIFY(timeRefusalShown(edit));
        QLabel *note = timeRefusalNote(edit);
        shoot(&dialog, QStringLiteral("modifyroundingrule-refused-%1").arg(QString::fromLatin1(field)));
        // The note must lie wholly inside the dialog, even though the dialog is small.
        QVERIFY(dialog.rect().contains(geometryIn(&dialog, note)));
        // besideField checks the note's place next to the time edit it belongs to.
        QVERIFY(besideField(&dialog, note, edit));
    }
}

QTEST_MAIN(ScheduleLookTest)
#include "tst_schedulelook.moc"
