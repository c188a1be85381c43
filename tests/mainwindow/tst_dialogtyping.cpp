#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include "../ui/people/editorfixture.h"
#include "app/appmodedialog.h"
#include "app/behavioursettings.h"
#include "app/changedatabase.h"
#include "app/changepassword.h"
#include "app/generalsetting.h"
#include "app/login.h"
#include "app/resetpassword.h"
#include "app/systemdatetimevalidation.h"
#include "codeof.h"
#include "lookchecks.h"
#include "modaldialogdriver.h"
#include "core/bulletin.h"
#include "core/department.h"
#include "core/exception.h"
#include "core/resultcode.h"
#include "core/roundingrule.h"
#include "core/settings.h"
#include "core/shift.h"
#include "core/timehelpers.h"
#include "services/exceptionmanager.h"
#include "services/ibulletindb.h"
#include "services/shiftmanager.h"
#include "storage/adminpassword.h"
#include "storage/defaultrows.h"
#include "testdatabase.h"
#include "typedtime.h"
#include "ui/events/addevent.h"
#include "ui/events/editevent.h"
#include "ui/people/modifybulletinboard.h"
#include "ui/people/modifydepartment.h"
#include "ui/schedule/modifyexception.h"
#include "ui/schedule/modifyroundingrule.h"
#include "ui/schedule/exceptionassignment.h"
#include "ui/schedule/modifyshift.h"
#include "ui/schedule/shiftassignment.h"
#include "ui/schedule/todaytm.h"
#include "widgetlookup.h"
#include "windowkeys.h"

// Every dialog whose OK follows what the user types, driven as a user does:
// keys go into the real field (a line edit, or a time edit whose text was
// selected first), never to the dialog. OK must come on, and pressing it must
// store what was typed.

namespace {

struct Keys {
    const char *field;
    QString text;
};

struct TypingCase {
    std::function<void()> prepare;
    std::function<QDialog *()> open;
    std::vector<Keys> keys;
    const char *okButton;
    std::function<void(QDialog *)> checkStored;
};

const char adminPassword[] = "s3cret";

Bulletin freshBulletin;

QTime timeOfDay(const tm &value)
{
    return tmTimeOfDay(value);
}

// The field takes the focus, its text is selected when it is a time edit, as
// a user selects the field, and the keys go to the focused widget; a line
// edit gets them at its cursor.
void typeInto(QDialog *dialog, const Keys &keys)
{
    auto *widget = child<QWidget>(dialog, keys.field);
    widget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), widget);
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(widget))
        spinBox->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), keys.text);
}

std::map<QString, TypingCase> typingCases()
{
    std::map<QString, TypingCase> cases;
    cases["administrator login"] = {
        [] { setAdminPassword(adminPassword); }, [] { return new Login; }, {{"txtPass", adminPassword}}, "btOk",
        [](QDialog *dialog) { QCOMPARE(dialog->result(), int(QDialog::Accepted)); }};
    cases["first-run password"] = {
        [] {}, [] { return new ResetPassWord; }, {{"txtPass", "n3wpass"}, {"txtRetypePass", "n3wpass"}}, "btOk",
        [](QDialog *) { QCOMPARE(codeOf([] { checkAdminPassword("n3wpass"); }), unsigned(VKR_OK)); }};
    cases["change password"] = {
        [] { setAdminPassword(adminPassword); }, [] { return new ChangePassword; },
        {{"txtOldPass", adminPassword}, {"txtNewPass", "n3wpass"}, {"txtRetypeNewPass", "n3wpass"}}, "btOk",
        [](QDialog *) { QCOMPARE(codeOf([] { checkAdminPassword("n3wpass"); }), unsigned(VKR_OK)); }};
    cases["date-time confirmation"] = {
        [] { setAdminPassword(adminPassword); }, [] { return new SystemDatetimeValidation; },
        {{"txtPass", adminPassword}}, "btConfirm",
        [](QDialog *dialog) { QCOMPARE(dialog->result(), int(SystemDatetimeValidation::Confirmed)); }};
    cases["employee editor"] = {
        [] {},
        [] {
            static Employee fresh;
            fresh = Employee();
            return new ModifyEmployee(nullptr, "Add Employee", true, &fresh);
        },
        {{"txtId", "E7"}, {"txtFirst", "Ann"}, {"txtLast", "Lee"}}, "btOk",
        [](QDialog *) {
            Employee stored;
            employeeDB->getEmployee("E7", &stored);
            QCOMPARE(QString::fromStdString(stored.FirstName), QStringLiteral("Ann"));
            QCOMPARE(QString::fromStdString(stored.LastName), QStringLiteral("Lee"));
        }};
    cases["department editor"] = {
        [] {}, [] { return new ModifyDepartment(nullptr, "Add Department", true, QString()); },
        {{"txtName", "Sales"}}, "btOk",
        [](QDialog *) {
            Department stored;
            departmentDB->getDepartmentByName("Sales", &stored);
            QVERIFY(stored.ID > 0);
        }};
    cases["bulletin editor"] = {
        [] {},
        [] {
            freshBulletin = Bulletin();
            return new ModifyBulletinBoard(nullptr, "Add Bulletin Board", true, &freshBulletin);
        },
        {{"txtTitle", "Notice"}, {"txtContent", "Closed on Friday"}}, "btOk",
        [](QDialog *) {
            std::vector<Bulletin> bulletins;
            bulletinDB->getAllBulletins(&bulletins);
            QCOMPARE(bulletins.size(), size_t(1));
            QCOMPARE(QString::fromStdString(bulletins.front().Title), QStringLiteral("Notice"));
            QCOMPARE(QString::fromStdString(bulletins.front().Content), QStringLiteral("Closed on Friday"));
        }};
    cases["shift editor"] = {
        [] {}, [] { return new ModifyShift(nullptr, "Add Shift", true, Shift()); },
        {{"txtName", "Night"},
         {"cusTetStart", "10:00:00 PM"},
         {"cusTetEnd", "06:00:00 AM"},
         {"cusTetMin", "09:30:00 PM"},
         {"cusTetMax", "07:00:00 AM"},
         {"tetMinWorkingHours", "05:30"}},
        "btOk",
        [](QDialog *) {
            std::vector<Shift> shifts;
            ShiftManager::getShifts(&shifts);
            QCOMPARE(shifts.size(), size_t(1));
            const Shift &stored = shifts.front();
            QCOMPARE(QString::fromStdString(stored.Name), QStringLiteral("Night"));
            QCOMPARE(timeOfDay(stored.Start), QTime(22, 0));
            QCOMPARE(timeOfDay(stored.End), QTime(6, 0));
            QCOMPARE(timeOfDay(stored.Min), QTime(21, 30));
            QCOMPARE(timeOfDay(stored.Max), QTime(7, 0));
            QCOMPARE(timeOfDay(stored.MinOfBreak), QTime(5, 30));
        }};
    cases["rounding rule editor"] = {
        [] {},
        [] {
            RoundingRule rule;
            rule.FromTime = qTimeToTodayTm(QTime(8, 0));
            rule.ToTime = qTimeToTodayTm(QTime(9, 0));
            rule.Rounded = qTimeToTodayTm(QTime(9, 0));
            // Editing: OK waits for the user's first key.
            return new ModifyRoundingRule(nullptr, {rule}, rule, QTime(7, 0), QTime(18, 0), "Edit Rounding Rule",
                                          false, 0);
        },
        {{"cusTetFrom", "07:45:00 AM"}, {"cusTetRounded", "08:30:00 AM"}}, "btOk",
        [](QDialog *dialog) {
            const RoundingRule rule = static_cast<ModifyRoundingRule *>(dialog)->getRule();
            QCOMPARE(timeOfDay(rule.FromTime), QTime(7, 45));
            QCOMPARE(timeOfDay(rule.ToTime), QTime(9, 0));
            QCOMPARE(timeOfDay(rule.Rounded), QTime(8, 30));
        }};
    cases["exception editor"] = {
        [] {}, [] { return new ModifyException(nullptr, "Add Exception", true, Exception()); },
        {{"txtName", "Leave"}, {"tetPaidHours", "08:30"}}, "btOk",
        [](QDialog *) {
            std::vector<Exception> kinds;
            ExceptionManager::getExceptions(&kinds);
            const auto leave = std::find_if(kinds.begin(), kinds.end(),
                                            [](const Exception &kind) { return kind.Name == "Leave"; });
            QVERIFY(leave != kinds.end());
            QCOMPARE(timeOfDay(leave->Paid), QTime(8, 30));
        }};
    return cases;
}

// A dialog that edits one stored time in a time field: how to open it, the
// field, and the time stored now.
struct StoredTimeCase {
    std::function<QDialog *()> open;
    const char *field;
    std::function<QTime(QDialog *)> stored;
};

Exception storedKind()
{
    std::vector<Exception> kinds;
    ExceptionManager::getExceptions(&kinds);
    for (const Exception &kind : kinds) {
        if (kind.Name == "Leave")
            return kind;
    }
    return {};
}

Shift storedShift()
{
    std::vector<Shift> shifts;
    ShiftManager::getShifts(&shifts);
    return shifts.empty() ? Shift() : shifts.front();
}

std::map<QString, StoredTimeCase> storedTimeCases()
{
    std::map<QString, StoredTimeCase> cases;
    cases["exception editor"] = {
        [] {
            Exception leave;
            leave.Name = "Leave";
            leave.Paid = qTimeToTodayTm(QTime(6, 30));
            ExceptionManager::addException(leave);
            return new ModifyException(nullptr, "Edit Exception", false, storedKind());
        },
        "tetPaidHours", [](QDialog *) { return timeOfDay(storedKind().Paid); }};
    cases["shift editor"] = {
        [] {
            Shift day;
            day.Name = "Day";
            day.Start = qTimeToTodayTm(QTime(9, 0));
            day.End = qTimeToTodayTm(QTime(17, 0));
            day.Min = qTimeToTodayTm(QTime(7, 0));
            day.Max = qTimeToTodayTm(QTime(18, 0));
            day.MinOfBreak = qTimeToTodayTm(QTime(4, 0));
            ShiftManager::addShift(&day);
            return new ModifyShift(nullptr, "Edit Shift", false, storedShift());
        },
        "cusTetStart", [](QDialog *) { return timeOfDay(storedShift().Start); }};
    cases["rounding rule editor"] = {
        [] {
            RoundingRule rule;
            rule.FromTime = qTimeToTodayTm(QTime(8, 0));
            rule.ToTime = qTimeToTodayTm(QTime(9, 0));
            rule.Rounded = qTimeToTodayTm(QTime(9, 0));
            return new ModifyRoundingRule(nullptr, {rule}, rule, QTime(7, 0), QTime(18, 0), "Edit Rounding Rule",
                                          false, 0);
        },
        "cusTetRounded",
        [](QDialog *dialog) {
            // The rule goes back to the shift editor only when accepted.
            if (dialog->result() != QDialog::Accepted)
                return QTime(9, 0);
            return timeOfDay(static_cast<ModifyRoundingRule *>(dialog)->getRule().Rounded);
        }};
    return cases;
}

// A dialog with inputs and the input the focus must be in when it opens.
struct FirstInputCase {
    std::function<QDialog *()> open;
    const char *firstInput;
};

RoundingRule morningRule()
{
    RoundingRule rule;
    rule.FromTime = qTimeToTodayTm(QTime(7, 30));
    rule.ToTime = qTimeToTodayTm(QTime(8, 0));
    rule.Rounded = qTimeToTodayTm(QTime(8, 0));
    return rule;
}

// One IN and its OUT of employee E1, stored two days ago.
std::vector<AttendanceEvent> storedPair()
{
    Employee ann;
    ann.EmployeeID = "E1";
    ann.FirstName = "Ann";
    ann.LastName = "Lee";
    ann.StartedDay = qDateTimeToTm(QDateTime(QDate::currentDate().addYears(-1), QTime(0, 0)));
    employeeDB->addEmployee(&ann);
    std::vector<AttendanceEvent> events;
    for (int type : {0, 1}) {
        AttendanceEvent event;
        event.EmployeeID = "E1";
        event.EventType = type;
        event.EventTime =
            qDateTimeToTm(QDateTime(QDate::currentDate().addDays(-2), type == 0 ? QTime(9, 0) : QTime(17, 0)));
        eventDB->addEventCheckingLast(&event);
        events.push_back(event);
    }
    return events;
}

// A page's table of kinds: ID in column 0, name in 1.
QStandardItemModel *kindModel(QObject *parent, int columns)
{
    auto *model = new QStandardItemModel(1, columns, parent);
    model->setItem(0, 0, new QStandardItem(QStringLiteral("1")));
    model->setItem(0, 1, new QStandardItem(QStringLiteral("Day")));
    return model;
}

std::map<QString, FirstInputCase> firstInputCases()
{
    std::map<QString, FirstInputCase> cases;
    cases["administrator login"] = {[] { return new Login; }, "txtPass"};
    cases["first-run password"] = {[] { return new ResetPassWord; }, "txtPass"};
    cases["change password"] = {[] { return new ChangePassword; }, "txtOldPass"};
    cases["date-time confirmation"] = {[] { return new SystemDatetimeValidation; }, "txtPass"};
    cases["change database"] = {[] { return new ChangeDatabase(nullptr, nullptr); }, "radExist"};
    cases["application mode"] = {[] { return new AppModeDialog; }, "standAloneRBtn"};
    cases["settings"] = {[] { return new GeneralSetting(nullptr, nullptr, QStringLiteral("system")); },
                        "qt_tabwidget_tabbar"};
    cases["employee editor"] = {[] {
                                    static Employee fresh;
                                    fresh = Employee();
                                    return new ModifyEmployee(nullptr, "Add Employee", true, &fresh);
                                },
                                "txtId"};
    cases["department editor"] = {[] { return new ModifyDepartment(nullptr, "Add Department", true, QString()); },
                                  "txtName"};
    cases["bulletin editor"] = {[] {
                                    freshBulletin = Bulletin();
                                    return new ModifyBulletinBoard(nullptr, "Add Bulletin Board", true,
                                                                   &freshBulletin);
                                },
                                "txtTitle"};
    cases["shift editor, adding"] = {[] { return new ModifyShift(nullptr, "Add Shift", true, Shift()); }, "txtName"};
    cases["shift editor, editing"] = {[] {
                                          Shift day;
                                          day.Name = "Day";
                                          day.Start = qTimeToTodayTm(QTime(9, 0));
                                          day.End = qTimeToTodayTm(QTime(17, 0));
                                          day.Min = qTimeToTodayTm(QTime(7, 0));
                                          day.Max = qTimeToTodayTm(QTime(18, 0));
                                          ShiftManager::addShift(&day);
                                          return new ModifyShift(nullptr, "Edit Shift", false, day);
                                      },
                                      "txtName"};
    cases["rounding rule editor, adding"] = {[] {
                                                 return new ModifyRoundingRule(nullptr, {}, morningRule(), QTime(7, 0),
                                                                               QTime(18, 0), "Add Rounding Rule",
                                                                               true);
                                             },
                                             "cusTetFrom"};
    cases["rounding rule editor, editing"] = {[] {
                                                  return new ModifyRoundingRule(nullptr, {morningRule()},
                                                                                morningRule(), QTime(7, 0),
                                                                                QTime(18, 0), "Edit Rounding Rule",
                                                                                false, 0);
                                              },
                                              "cusTetFrom"};
    cases["exception editor"] = {[] { return new ModifyException(nullptr, "Add Exception", true, Exception()); },
                                 "txtName"};
    cases["add event"] = {[] { return new AddEvent(nullptr, QStringLiteral("E1"), true); }, "radAll"};
    cases["edit event"] = {[] { return new EditEvent(nullptr, storedPair(), true); }, "detCheckIn"};
    cases["shift assignment"] = {[] {
                                     QStandardItemModel *shifts = kindModel(nullptr, 8);
                                     auto *dialog = new ShiftAssignment(nullptr, nullptr, shifts);
                                     shifts->setParent(dialog);
                                     return dialog;
                                 },
                                 "tblShift"};
    cases["exception assignment"] = {[] {
                                         QStandardItemModel *kinds = kindModel(nullptr, 5);
                                         auto *dialog = new ExceptionAssignment(nullptr, nullptr, kinds);
                                         kinds->setParent(dialog);
                                         return dialog;
                                     },
                                     "tblException"};
    return cases;
}

// A dialog with date fields the user types into: how to open it, its date
// fields, keys that make OK store (typed first, see typeInto) and OK.
struct DateFieldCase {
    std::function<QDialog *()> open;
    std::vector<const char *> fields;
    std::vector<Keys> readyKeys;
    const char *okButton;
};

std::map<QString, DateFieldCase> dateFieldCases()
{
    const auto employeeEditor = [] {
        static Employee fresh;
        fresh = Employee();
        return new ModifyEmployee(nullptr, "Add Employee", true, &fresh);
    };
    const auto bulletinEditor = [] {
        freshBulletin = Bulletin();
        return new ModifyBulletinBoard(nullptr, "Add Bulletin Board", true, &freshBulletin);
    };
    const auto assignment = [](bool shifts) -> QDialog * {
        storedPair(); // an employee to assign to
        QStandardItemModel *kinds = kindModel(nullptr, shifts ? 8 : 5);
        QDialog *dialog = shifts ? static_cast<QDialog *>(new ShiftAssignment(nullptr, nullptr, kinds))
                                 : new ExceptionAssignment(nullptr, nullptr, kinds);
        kinds->setParent(dialog);
        return dialog;
    };
    std::map<QString, DateFieldCase> cases;
    cases["add event"] = {[] {
                              storedPair();
                              return new AddEvent(nullptr, QStringLiteral("E1"), true);
                          },
                          {"detCheckIn", "detCheckOut"},
                          {},
                          "btOk"};
    cases["edit event"] = {[] { return new EditEvent(nullptr, storedPair(), true); },
                           {"detCheckIn", "detCheckOut"},
                           {{"timeCheckIn", "10:00 AM"}},
                           "btOk"};
    cases["shift assignment"] = {[assignment] { return assignment(true); },
                                 {"detStart", "detEnd"},
                                 {{"chkMon", " "}},
                                 "btApplyChanges"};
    cases["exception assignment"] = {[assignment] { return assignment(false); },
                                     {"detStart", "detEnd"},
                                     {{"chkMon", " "}},
                                     "btApplyChanges"};
    cases["bulletin editor"] = {
        bulletinEditor, {"detStart", "detEnd"}, {{"txtTitle", "Notice"}, {"txtContent", "Closed"}}, "btOk"};
    cases["employee editor"] = {employeeEditor,
                                {"detDateOfBirth", "detHireDate"},
                                {{"txtId", "E7"}, {"txtFirst", "Ann"}, {"txtLast", "Lee"}},
                                "btOk"};
    return cases;
}

// Clicks into the date field, which takes the focus as a click gives it,
// and selects its whole text with Ctrl+A, as a user does to type over it.
void selectByClick(QDateTimeEdit *field)
{
    QTest::mouseClick(field->findChild<QLineEdit *>(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
}

QString describeFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(focused->metaObject()->className(), focused->objectName());
}

// Reaches OK as a user does: a click that moves the focus before it
// presses, Return in the field, or the button's shortcut.
void reachOk(QPushButton *ok, const QString &way)
{
    if (way == "click") {
        QTest::mouseClick(ok, Qt::LeftButton);
    } else if (way == "Return") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        // A key no dialog binds: Alt+O is the settings' Overtime tab.
        ok->setShortcut(QKeySequence(QStringLiteral("Ctrl+F9")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::ControlModifier);
    }
    QTest::qWait(0); // a shortcut clicks from the event loop
    QTRY_VERIFY(!ok->isDown());
}

// A stored shift with one check-in and one check-out rule.
Shift shiftWithRules()
{
    Shift day;
    day.Name = "Day";
    day.Start = qTimeToTodayTm(QTime(9, 0));
    day.End = qTimeToTodayTm(QTime(17, 0));
    day.Min = qTimeToTodayTm(QTime(7, 0));
    day.Max = qTimeToTodayTm(QTime(19, 0));
    day.MinOfBreak = qTimeToTodayTm(QTime(4, 0));
    RoundingRule in = morningRule();
    in.ShiftType = 0;
    RoundingRule out;
    out.ShiftType = 1;
    out.FromTime = qTimeToTodayTm(QTime(17, 0));
    out.ToTime = qTimeToTodayTm(QTime(17, 30));
    out.Rounded = qTimeToTodayTm(QTime(17, 0));
    day.addRoundingRules({in, out});
    ShiftManager::addShift(&day);
    return storedShift();
}

// An Add Employee editor shown with an ID and names typed in.
QDialog *newEmployeeNamed(const QString &firstName)
{
    static Employee fresh;
    fresh = Employee();
    auto *dialog = new ModifyEmployee(nullptr, "Add Employee", true, &fresh);
    if (!showActive(dialog))
        return dialog;
    for (const Keys &keys : std::vector<Keys>{{"txtId", "E7"}, {"txtFirst", firstName}, {"txtLast", "Lee"}})
        typeInto(dialog, keys);
    return dialog;
}

// Clicks the tab that holds page, as a user does.
void clickTabOf(QDialog *dialog, QWidget *page)
{
    auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
    QVERIFY(tabs);
    const int index = tabs->indexOf(page);
    clickInWindow(dialog, tabs->tabBar()->mapTo(dialog, tabs->tabBar()->tabRect(index).center()));
    QCOMPARE(tabs->currentIndex(), index);
}

// Selects the first row of a dialog's table by a click, as a user does.
void clickFirstRow(QDialog *dialog, const char *table)
{
    auto *view = child<QTableView>(dialog, table);
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// Brings forward the tab page that holds widget, as a click on its tab does.
void bringPageForward(QWidget *widget)
{
    for (QWidget *page = widget; page; page = page->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget() ? page->parentWidget()->parentWidget()
                                                                          : nullptr)) {
            if (tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
        }
    }
}

// An action of a dialog that reads a typed date or time field: how to open
// the dialog, what makes the action available, the field, a text it
// refuses, and the action's button.
struct ActionCase {
    std::function<QDialog *()> open;
    std::function<void(QDialog *)> ready;
    const char *field;
    QString refused;
    const char *button;
};

std::map<QString, ActionCase> actionCases()
{
    const QString noDate = QStringLiteral("13/45/2025");
    const QString noTime = QStringLiteral("13:00 PM");
    const auto typed = [](std::vector<Keys> keys) {
        return [keys](QDialog *dialog) {
            for (const Keys &each : keys)
                typeInto(dialog, each);
        };
    };
    const auto assignment = [](bool shifts) {
        return [shifts]() -> QDialog * {
            storedPair();
            QStandardItemModel *kinds = kindModel(nullptr, shifts ? 8 : 5);
            QDialog *dialog = shifts ? static_cast<QDialog *>(new ShiftAssignment(nullptr, nullptr, kinds))
                                     : new ExceptionAssignment(nullptr, nullptr, kinds);
            kinds->setParent(dialog);
            return dialog;
        };
    };
    const auto shiftEditor = [] { return new ModifyShift(nullptr, "Edit Shift", false, shiftWithRules()); };
    const auto renamedWith = [typed](const char *table) {
        return [typed, table](QDialog *dialog) {
            typed({{"txtName", "s"}})(dialog);
            if (table)
                clickFirstRow(dialog, table);
        };
    };

    std::map<QString, ActionCase> cases;
    cases["add event, OK"] = {[] {
                                  storedPair();
                                  return new AddEvent(nullptr, QStringLiteral("E1"), true);
                              },
                              typed({}), "detCheckIn", noDate, "btOk"};
    cases["edit event, OK"] = {[] { return new EditEvent(nullptr, storedPair(), true); },
                               typed({{"timeCheckIn", "10:00 AM"}}), "detCheckIn", noDate, "btOk"};
    cases["shift assignment, Apply Changes"] = {assignment(true), typed({{"chkMon", " "}}), "detStart", noDate,
                                                "btApplyChanges"};
    cases["shift assignment, Apply Default Shifts"] = {assignment(true), typed({{"chkMon", " "}}), "detStart",
                                                       noDate, "btApplyDefault"};
    cases["exception assignment, Apply Changes"] = {assignment(false), typed({{"chkMon", " "}}), "detEnd", noDate,
                                                    "btApplyChanges"};
    cases["bulletin editor, OK"] = {[] {
                                        freshBulletin = Bulletin();
                                        return new ModifyBulletinBoard(nullptr, "Add Bulletin Board", true,
                                                                       &freshBulletin);
                                    },
                                    typed({{"txtTitle", "Notice"}, {"txtContent", "Closed"}}), "detEnd", noDate,
                                    "btOk"};
    cases["employee editor, OK"] = {[] {
                                        static Employee fresh;
                                        fresh = Employee();
                                        return new ModifyEmployee(nullptr, "Add Employee", true, &fresh);
                                    },
                                    typed({{"txtId", "E7"}, {"txtFirst", "Ann"}, {"txtLast", "Lee"}}),
                                    "detHireDate", noDate, "btOk"};
    cases["shift editor, OK"] = {shiftEditor, renamedWith(nullptr), "cusTetStart", noTime, "btOk"};
    cases["shift editor, Add In Rule"] = {shiftEditor, renamedWith(nullptr), "cusTetMin", noTime, "btAddInRule"};
    cases["shift editor, Edit In Rule"] = {shiftEditor, renamedWith("tblIn"), "cusTetStart", noTime,
                                           "btEditInRule"};
    cases["shift editor, Add Out Rule"] = {shiftEditor, renamedWith(nullptr), "cusTetMax", noTime, "btAddOutRule"};
    cases["shift editor, Edit Out Rule"] = {shiftEditor, renamedWith("tblOut"), "cusTetEnd", noTime,
                                            "btEditOutRule"};
    cases["rounding rule editor, OK"] = {[] {
                                             return new ModifyRoundingRule(nullptr, {}, morningRule(), QTime(7, 0),
                                                                           QTime(18, 0), "Add Rounding Rule", true);
                                         },
                                         typed({}), "cusTetRounded", noTime, "btOk"};
    cases["rounding rule editor, OK after Time to"] = {[] {
                                                        return new ModifyRoundingRule(nullptr, {}, morningRule(),
                                                                                      QTime(7, 0), QTime(18, 0),
                                                                                      "Add Rounding Rule", true);
                                                    },
                                                    typed({}), "cusTetTo", noTime, "btOk"};
    cases["exception editor, OK"] = {[] { return new ModifyException(nullptr, "Add Exception", true, Exception()); },
                                     typed({{"txtName", "Leave"}}), "tetPaidHours", noTime, "btOk"};
    cases["settings, OK"] = {[] { return new GeneralSetting(nullptr, nullptr, QStringLiteral("system")); },
                             [](QDialog *dialog) {
                                 auto *daily = child<QWidget>(dialog, "radDaily");
                                 bringPageForward(daily);
                                 // On its circle: a wide button takes no click in its middle.
                                 QTest::mouseClick(daily, Qt::LeftButton, {}, QPoint(8, daily->height() / 2));
                             },
                             "tetMon", noTime, "btOk"};
    return cases;
}

// A spy on the dialog's success report, when it has one.
std::unique_ptr<QSignalSpy> reportsOf(QDialog *dialog)
{
    if (dialog->metaObject()->indexOfSignal("successMessage(QString)") < 0)
        return nullptr;
    return std::make_unique<QSignalSpy>(dialog, SIGNAL(successMessage(QString)));
}

// After an action reached with typed left refused in field: the dialog is
// open and enabled (no job), reported nothing, and the field has the focus,
// its note and its value before back.
void checkNothingActed(QDialog *dialog, QDateTimeEdit *field, const QString &typed, const QDateTime &before,
                       const QSignalSpy *reports)
{
    QVERIFY(dialog->isVisible());
    QVERIFY2(dialog->isEnabled(), "no job may start");
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    if (reports)
        QCOMPARE(reports->count(), 0);
    QVERIFY2(QApplication::focusWidget() == field, qPrintable("the focus is on " + describeFocus()));
    QVERIFY(timeRefusalShown(field));
    QVERIFY(timeRefusalNote(field)->text().contains(typed));
    QCOMPARE(field->dateTime(), before);
}

// Types refused over field, selected by a click and Ctrl+A, and ends the
// entry: with Tab, which keeps the focus in the field, or with a click on
// the next field of the tab order, which takes it. Returns the widget that
// has the focus then.
QWidget *refuseInto(QDialog *dialog, QDateTimeEdit *field, const QString &refused, const QString &ending)
{
    selectByClick(field);
    QTest::keyClicks(QApplication::focusWidget(), refused);
    if (ending == QLatin1String("Tab")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    }
    QWidget *next = field->nextInFocusChain();
    const auto isInput = [](const QWidget *widget) {
        return qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QLineEdit *>(widget);
    };
    while (next != field
           && (!isInput(next) || !(next->focusPolicy() & Qt::ClickFocus) || !next->isVisible() || !next->isEnabled()
               || next->focusProxy() || field->isAncestorOf(next)))
        next = next->nextInFocusChain();
    clickInWindow(dialog, middleIn(dialog, next));
    return QApplication::focusWidget();
}

// The controls a click gives the focus to that the note lies over.
QList<QWidget *> controlsUnder(QDialog *dialog, const QWidget *note)
{
    QList<QWidget *> under;
    const QRect notePlace = geometryIn(dialog, note);
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        QWidget *parent = widget->parentWidget();
        const bool part = qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent);
        if ((widget->focusPolicy() & Qt::ClickFocus) && widget->isVisible() && widget->isEnabled() && !part
            && !widget->focusProxy() && geometryIn(dialog, widget).intersects(notePlace))
            under << widget;
    }
    return under;
}

// Opens an action case's dialog at its size, narrowed to its least width, or
// half as large again.
std::unique_ptr<QDialog> openSized(const ActionCase &actionCase, const QString &size)
{
    std::unique_ptr<QDialog> dialog(actionCase.open());
    if (size == QLatin1String("narrow"))
        dialog->resize(dialog->minimumSizeHint().width(), dialog->sizeHint().height());
    else if (size == QLatin1String("large"))
        dialog->resize(dialog->sizeHint() * 3 / 2);
    if (!showActive(dialog.get()))
        return nullptr;
    actionCase.ready(dialog.get());
    return dialog;
}

} // namespace

class DialogTypingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typingEnablesOkAndStores_data();
    void typingEnablesOkAndStores();
    void refusedTimeIsNeverSaved_data();
    void refusedTimeIsNeverSaved();
    void opensWithTheFocusInItsFirstInput_data();
    void opensWithTheFocusInItsFirstInput();
    void sectionKeysStoreAsInPlainTimeEdit_data();
    void sectionKeysStoreAsInPlainTimeEdit();
    void typedDateIsTheDateTyped_data();
    void typedDateIsTheDateTyped();
    void refusedDateIsNeverActedOn_data();
    void refusedDateIsNeverActedOn();
    void refusedEntryStopsEveryAction_data();
    void refusedEntryStopsEveryAction();
    void tabLeavesTextBoxes_data();
    void tabLeavesTextBoxes();
    void tabbedDescriptionIsStoredAsTyped();
    void refusalNoteSitsBesideItsField_data();
    void refusalNoteSitsBesideItsField();
    void refusalNoteLeavesRoomAndGivesWay_data();
    void refusalNoteLeavesRoomAndGivesWay();
    void seenRefusalStopsNoLaterAction_data();
    void seenRefusalStopsNoLaterAction();
    void noteOnlyBesideAShownField();
    void refusedEntryLeavesNoTrace_data();
    void refusedEntryLeavesNoTrace();
    void unseenRefusalStopsTheSave_data();
    void unseenRefusalStopsTheSave();
    void destroyedWhileShownReadsNoForm_data();
    void destroyedWhileShownReadsNoForm();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeCapturePanels> m_panels;
};

void DialogTypingTest::initTestCase()
{
    prepareEditorTests();
}

void DialogTypingTest::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    {
        // The password dialogs open the configured database when none is open.
        QMutexLocker lock(&settingsMutex());
        databaseFullPath = m_db->path();
        // The settings dialog's OK writes the file: one beside the database.
        settingsFilePath = m_db->folder().toStdString() + "/settings.ini";
    }
    initDefaultRows();
    {
        // A settings dialog saved by one row opens with the defaults in the next.
        QMutexLocker lock(&settingsMutex());
        storeBehaviourSettings(BehaviourSettings());
    }
    m_panels = std::make_unique<FakeCapturePanels>(bothIrises());
}

void DialogTypingTest::cleanup()
{
    m_panels.reset();
    m_db.reset();
}

void DialogTypingTest::typingEnablesOkAndStores_data()
{
    QTest::addColumn<QString>("dialogName");
    for (const auto &[name, typingCase] : typingCases())
        QTest::newRow(name.toUtf8().constData()) << name;
}

void DialogTypingTest::typingEnablesOkAndStores()
{
    QFETCH(QString, dialogName);
    const TypingCase typingCase = typingCases().at(dialogName);
    typingCase.prepare();
    std::unique_ptr<QDialog> dialog(typingCase.open());
    QVERIFY(showActive(dialog.get()));
    auto *ok = child<QPushButton>(dialog.get(), typingCase.okButton);
    QVERIFY(!ok->isEnabled());

    for (const Keys &keys : typingCase.keys)
        typeInto(dialog.get(), keys);

    QVERIFY(ok->isEnabled());
    QVERIFY(ok->isDefault());
    if (auto *rules = dialog->findChild<QGroupBox *>(QStringLiteral("groupRoundingRule")))
        QVERIFY2(rules->isEnabled(), "a named shift may get rounding rules");
    QTest::mouseClick(ok, Qt::LeftButton);
    const auto *errorLine = dialog->findChild<QLabel *>(QStringLiteral("lblError"));
    QVERIFY2(!dialog->isVisible(), qPrintable(errorLine ? errorLine->text() : QString()));
    typingCase.checkStored(dialog.get());
}

void DialogTypingTest::refusedTimeIsNeverSaved_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QTime>("taken");

    for (const auto &[name, timeCase] : storedTimeCases()) {
        for (const char *way : {"click", "Return", "shortcut"}) {
            for (const char *typed : {"xyz", "25:00", "7:4"})
                QTest::addRow("%s, %s, %s", qPrintable(name), way, typed) << name << way << typed << QTime();
            QTest::addRow("%s, %s, 8:45", qPrintable(name), way) << name << way << "8:45" << QTime(8, 45);
        }
    }
}

// A text typed into a time field and not ended: OK reached by a click, by
// Return or by a shortcut. A time is stored; a refused text leaves the
// dialog open, with the focus and the note on the field and nothing stored
// or reported; OK once more then stores the time the field kept.
void DialogTypingTest::refusedTimeIsNeverSaved()
{
    QFETCH(QString, dialogName);
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(QTime, taken);

    const StoredTimeCase timeCase = storedTimeCases().at(dialogName);
    std::unique_ptr<QDialog> dialog(timeCase.open());
    QSignalSpy reports(dialog.get(), SIGNAL(successMessage(QString)));
    QVERIFY(showActive(dialog.get()));
    const QTime before = timeCase.stored(dialog.get());
    auto *field = child<QTimeEdit>(dialog.get(), timeCase.field);
    auto *ok = child<QPushButton>(dialog.get(), "btOk");
    typeTimeAsUser(field, typed, Qt::Key_unknown);
    QVERIFY(ok->isEnabled());

    reachOk(ok, way);
    if (taken.isValid()) {
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(timeCase.stored(dialog.get()), taken);
        return;
    }
    QVERIFY(dialog->isVisible());
    QCOMPARE(reports.count(), 0);
    QCOMPARE(timeCase.stored(dialog.get()), before);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    QVERIFY(timeRefusalShown(field));
    QVERIFY(timeRefusalNote(field)->text().contains(typed));
    QCOMPARE(field->time(), before);

    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(timeCase.stored(dialog.get()), before);
}

void DialogTypingTest::opensWithTheFocusInItsFirstInput_data()
{
    QTest::addColumn<QString>("dialogName");
    for (const auto &[name, firstCase] : firstInputCases())
        QTest::newRow(name.toUtf8().constData()) << name;
}

// Every dialog with inputs opens with the focus in its first input, never on
// a button: what the user types at once goes there, and a blank typed with
// it presses nothing.
void DialogTypingTest::opensWithTheFocusInItsFirstInput()
{
    QFETCH(QString, dialogName);
    const FirstInputCase firstCase = firstInputCases().at(dialogName);
    std::unique_ptr<QDialog> dialog(firstCase.open());
    std::unique_ptr<QSignalSpy> reports;
    if (dialog->metaObject()->indexOfSignal("successMessage(QString)") >= 0)
        reports = std::make_unique<QSignalSpy>(dialog.get(), SIGNAL(successMessage(QString)));
    QVERIFY(showActive(dialog.get()));

    QWidget *first = child<QWidget>(dialog.get(), firstCase.firstInput);
    QVERIFY2(QApplication::focusWidget() == first, qPrintable("the focus is on " + describeFocus()));

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8:30 PM"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    if (reports)
        QCOMPARE(reports->count(), 0);
    QCOMPARE(QApplication::focusWidget(), first);
}

void DialogTypingTest::sectionKeysStoreAsInPlainTimeEdit_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QString>("keys");

    const std::map<QString, std::vector<const char *>> keysOf{
        {"exception editor", {"8{Tab}", "10{Right}", "1{Right}{Up}", "07{Tab}45"}},
        {"shift editor", {"8{Tab}", "10{Right}", "10{Tab}30", "11{Tab}{Tab}{Tab}"}},
        {"rounding rule editor", {"8{Tab}", "08{Right}{Up}", "08{Tab}30"}},
    };
    for (const auto &[name, rows] : keysOf) {
        for (const char *keys : rows)
            QTest::addRow("%s, %s", qPrintable(name), keys) << name << keys;
    }
}

// Tabbed into, a dialog's time field takes Qt's own section editing: OK
// stores the time a plain time edit of the same format and start shows
// after the same keys.
void DialogTypingTest::sectionKeysStoreAsInPlainTimeEdit()
{
    QFETCH(QString, dialogName);
    QFETCH(QString, keys);

    const StoredTimeCase timeCase = storedTimeCases().at(dialogName);
    std::unique_ptr<QDialog> dialog(timeCase.open());
    QVERIFY(showActive(dialog.get()));
    auto *field = child<QTimeEdit>(dialog.get(), timeCase.field);
    QTimeEdit plain;
    plain.setDisplayFormat(field->displayFormat());
    plain.setTime(field->time());
    const QDateTime plainTyped = typeIntoField(&plain, QStringLiteral("Tab"), keys);
    QVERIFY(plainTyped.isValid());
    QVERIFY(showActive(dialog.get()));

    field->setFocus(Qt::TabFocusReason); // as Tab from the field before it
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    sendKeys(keys);
    QVERIFY(!timeRefusalShown(field));
    QCOMPARE(field->time(), plainTyped.time());
    auto *ok = child<QPushButton>(dialog.get(), "btOk");
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    const auto *errorLine = dialog->findChild<QLabel *>(QStringLiteral("lblError"));
    QTRY_VERIFY2(!dialog->isVisible(), qPrintable(errorLine ? errorLine->text() : QString()));
    QCOMPARE(timeCase.stored(dialog.get()), plainTyped.time());
}

void DialogTypingTest::typedDateIsTheDateTyped_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QString>("field");
    for (const auto &[name, dateCase] : dateFieldCases()) {
        for (const char *field : dateCase.fields)
            QTest::addRow("%s, %s", qPrintable(name), field) << name << field;
    }
}

// A whole date typed over a dialog's selected date field is the field's
// date: never another date made of some of its digits.
void DialogTypingTest::typedDateIsTheDateTyped()
{
    QFETCH(QString, dialogName);
    QFETCH(QString, field);

    std::unique_ptr<QDialog> dialog(dateFieldCases().at(dialogName).open());
    QVERIFY(showActive(dialog.get()));
    auto *edit = child<QDateTimeEdit>(dialog.get(), qPrintable(field));
    edit->setDate(QDate(2026, 12, 13)); // another month and day than typed
    selectByClick(edit);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("06/01/2024"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!timeRefusalShown(edit));
    QCOMPARE(edit->date(), QDate(2024, 6, 1));
}

void DialogTypingTest::refusedDateIsNeverActedOn_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QString>("way");
    for (const auto &[name, dateCase] : dateFieldCases()) {
        for (const char *way : {"click", "Return"})
            QTest::addRow("%s, %s", qPrintable(name), way) << name << way;
    }
}

// A text that is no date, typed over a dialog's first date field and not
// ended, then OK clicked or Return pressed: the dialog stays open with the field's note and
// the focus back in the field, stores nothing and reports nothing.
void DialogTypingTest::refusedDateIsNeverActedOn()
{
    QFETCH(QString, dialogName);
    QFETCH(QString, way);

    const DateFieldCase dateCase = dateFieldCases().at(dialogName);
    std::unique_ptr<QDialog> dialog(dateCase.open());
    const std::unique_ptr<QSignalSpy> reports = reportsOf(dialog.get());
    QVERIFY(showActive(dialog.get()));
    for (const Keys &keys : dateCase.readyKeys)
        typeInto(dialog.get(), keys);
    auto *edit = child<QDateTimeEdit>(dialog.get(), dateCase.fields.front());
    const QDateTime before = edit->dateTime();
    selectByClick(edit);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13/45/2024"));
    auto *ok = child<QPushButton>(dialog.get(), dateCase.okButton);
    QVERIFY(ok->isEnabled());

    reachOk(ok, way);
    checkNothingActed(dialog.get(), edit, QStringLiteral("13/45/2024"), before, reports.get());
}

void DialogTypingTest::refusedEntryStopsEveryAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("way");
    for (const auto &[name, actionCase] : actionCases()) {
        for (const char *way : {"click", "shortcut"})
            QTest::addRow("%s, %s", qPrintable(name), way) << name << way;
    }
}

// A text a date or time field refuses, typed over it and not ended, then a
// button that reads the field clicked or reached by its shortcut: the
// action does nothing (no job, no dialog of its own, no report, no message)
// and the field has the focus back with its note and its old value.
void DialogTypingTest::refusedEntryStopsEveryAction()
{
    QFETCH(QString, action);
    QFETCH(QString, way);

    const ActionCase actionCase = actionCases().at(action);
    std::unique_ptr<QDialog> dialog(actionCase.open());
    const std::unique_ptr<QSignalSpy> reports = reportsOf(dialog.get());
    QVERIFY(showActive(dialog.get()));
    actionCase.ready(dialog.get());
    auto *field = child<QDateTimeEdit>(dialog.get(), actionCase.field);
    const QDateTime before = field->dateTime();
    selectByClick(field);
    QTest::keyClicks(QApplication::focusWidget(), actionCase.refused);
    auto *button = child<QPushButton>(dialog.get(), actionCase.button);
    QVERIFY2(button->isEnabled(), "the action must be there to reach");

    ModalDialogDriver modals; // a dialog the action opens closes at once
    modals.leaveAlone(dialog.get());
    reachOk(button, way);
    QVERIFY2(modals.unexpectedTitles().isEmpty(), qPrintable(modals.unexpectedTitles().join(", ")));
    if (const auto *message = dialog->findChild<QLabel *>(QStringLiteral("lblError")))
        QCOMPARE(message->text(), QString());
    checkNothingActed(dialog.get(), field, actionCase.refused, before, reports.get());
}

void DialogTypingTest::tabLeavesTextBoxes_data()
{
    QTest::addColumn<QString>("dialogName");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    for (const auto &[dialogName, box] : {std::pair{"department editor", "txtContent"},
                                          std::pair{"bulletin editor", "txtContent"},
                                          std::pair{"employee editor", "txtAddress"}}) {
        QTest::addRow("%s, Tab", dialogName) << dialogName << box << int(Qt::Key_Tab);
        QTest::addRow("%s, Shift+Tab", dialogName) << dialogName << box << int(Qt::Key_Backtab);
    }
}

// Tab and Shift+Tab in a dialog's multi-line box move the focus on, as in
// every other field, and leave the box's text as typed.
void DialogTypingTest::tabLeavesTextBoxes()
{
    QFETCH(QString, dialogName);
    QFETCH(QString, box);
    QFETCH(int, key);

    std::unique_ptr<QDialog> dialog(firstInputCases().at(dialogName).open());
    QVERIFY(showActive(dialog.get()));
    auto *textBox = child<QAbstractScrollArea>(dialog.get(), qPrintable(box));
    bringPageForward(textBox);
    QTest::mouseClick(textBox->viewport(), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(textBox));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sales team"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier
                                                                                      : Qt::NoModifier);

    QVERIFY2(QApplication::focusWidget() != textBox, "the focus stays in the box");
    QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
    const auto *plain = qobject_cast<QPlainTextEdit *>(textBox);
    const QString text = plain ? plain->toPlainText() : qobject_cast<QTextEdit *>(textBox)->toPlainText();
    QCOMPARE(text, QStringLiteral("Sales team"));
}

// Name, Tab, description, Tab, Return: the department is stored with the
// description typed and nothing more.
void DialogTypingTest::tabbedDescriptionIsStoredAsTyped()
{
    std::unique_ptr<QDialog> dialog(firstInputCases().at("department editor").open());
    QVERIFY(showActive(dialog.get()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sales"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sales team"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QTRY_VERIFY(!dialog->isVisible());
    Department stored;
    departmentDB->getDepartmentByName("Sales", &stored);
    QCOMPARE(QString::fromStdString(stored.Description), QStringLiteral("Sales team"));
}

void DialogTypingTest::refusalNoteSitsBesideItsField_data()
{
    QTest::addColumn<QString>("action");
    std::set<std::pair<QString, QString>> seen; // dialog and field
    for (const auto &[name, actionCase] : actionCases()) {
        const QString dialogName = name.section(QLatin1Char(','), 0, 0);
        if (seen.insert({dialogName, QString::fromLatin1(actionCase.field)}).second)
            QTest::addRow("%s, %s", qPrintable(dialogName), actionCase.field) << name;
    }
}

// A refused text's note lies inside its dialog, right beside its field, on a
// tab page as elsewhere, and never over the tab bar.
void DialogTypingTest::refusalNoteSitsBesideItsField()
{
    QFETCH(QString, action);

    const ActionCase actionCase = actionCases().at(action);
    std::unique_ptr<QDialog> dialog(actionCase.open());
    QVERIFY(showActive(dialog.get()));
    actionCase.ready(dialog.get());
    auto *field = child<QDateTimeEdit>(dialog.get(), actionCase.field);
    selectByClick(field);
    QTest::keyClicks(QApplication::focusWidget(), actionCase.refused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(timeRefusalShown(field));

    QLabel *note = timeRefusalNote(field);
    const QRect notePlace = geometryIn(dialog.get(), note);
    const QRect fieldPlace = geometryIn(dialog.get(), field);
    if (!qEnvironmentVariableIsEmpty("KESTRAVION_SCREENSHOT_DIR"))
        shoot(dialog.get(), QStringLiteral("refusal-%1-%2").arg(dialog->objectName(), field->objectName()));
    QVERIFY(dialog->rect().contains(notePlace));
    QVERIFY2(besideField(dialog.get(), note, field),
             qPrintable(QStringLiteral("note at %1,%2, field at %3,%4")
                            .arg(notePlace.x())
                            .arg(notePlace.y())
                            .arg(fieldPlace.x())
                            .arg(fieldPlace.y())));
    for (const QTabBar *tabs : dialog->findChildren<QTabBar *>()) {
        if (tabs->isVisible())
            QVERIFY2(!geometryIn(dialog.get(), tabs).intersects(notePlace), "the note covers the tab bar");
    }
}

void DialogTypingTest::refusalNoteLeavesRoomAndGivesWay_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("ending");
    std::set<std::pair<QString, QString>> seen; // dialog and field
    for (const auto &[name, actionCase] : actionCases()) {
        const QString dialogName = name.section(QLatin1Char(','), 0, 0);
        if (!seen.insert({dialogName, QString::fromLatin1(actionCase.field)}).second)
            continue;
        for (const char *size : {"as opened", "narrow", "large"}) {
            for (const char *ending : {"Tab", "click on the next field"})
                QTest::addRow("%s, %s, %s, %s", qPrintable(dialogName), actionCase.field, size, ending)
                    << name << size << ending;
        }
    }
}

// Wherever a refused entry's note goes, in a dialog as opened, narrowed or
// large, it leaves free its own field, the field now typed in, the error
// line, OK and Cancel. A click on a control it lies over reaches the
// control, as the mouse sends it to the widget on top at that point; the
// note gives way, and what is typed next goes into the control, never into
// the refused field.
void DialogTypingTest::refusalNoteLeavesRoomAndGivesWay()
{
    QFETCH(QString, action);
    QFETCH(QString, size);
    QFETCH(QString, ending);

    const ActionCase actionCase = actionCases().at(action);
    const std::unique_ptr<QDialog> dialog = openSized(actionCase, size);
    QVERIFY(dialog);
    auto *field = child<QDateTimeEdit>(dialog.get(), actionCase.field);
    QWidget *typedIn = refuseInto(dialog.get(), field, actionCase.refused, ending);
    QVERIFY(timeRefusalShown(field));
    const QDateTime kept = field->dateTime();
    QLabel *note = timeRefusalNote(field);
    const QRect notePlace = geometryIn(dialog.get(), note);
    if (!qEnvironmentVariableIsEmpty("KESTRAVION_SCREENSHOT_DIR"))
        shoot(dialog.get(), QStringLiteral("refusal-%1-%2-%3-%4")
                                .arg(dialog->objectName(), field->objectName(), size.section(u' ', -1), ending.left(5)));
    QList<QWidget *> free{field, typedIn};
    for (const char *name : {"lblError", "btOk", "btCancel"}) {
        if (auto *widget = dialog->findChild<QWidget *>(QString::fromLatin1(name)); widget && widget->isVisible())
            free << widget;
    }
    for (const QWidget *widget : free)
        QVERIFY2(!geometryIn(dialog.get(), widget).intersects(notePlace),
                 qPrintable(QStringLiteral("the note covers %1").arg(widget->objectName())));

    const QList<QWidget *> under = controlsUnder(dialog.get(), note);
    if (under.isEmpty())
        return; // the note lies over no control here
    QWidget *control = under.front();
    clickInWindow(dialog.get(), geometryIn(dialog.get(), control).intersected(notePlace).center());
    QVERIFY2(QApplication::focusWidget() == control, qPrintable("the focus is on " + describeFocus()));
    QVERIFY(!note->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
    QCOMPARE(field->dateTime(), kept);
}

void DialogTypingTest::seenRefusalStopsNoLaterAction_data()
{
    QTest::addColumn<QString>("steps");
    QTest::newRow("add event: checkout date, In, OK") << "add event";
    QTest::newRow("settings: Monday's overtime, Reset, OK") << "settings";
    QTest::newRow("settings: Monday's overtime typed on, Reset's shortcut, OK") << "settings by keys";
    QTest::newRow("employee editor: date of birth, first name, Return") << "employee editor";
}

// A refusal stops the action whose own click took the focus from the field;
// after the note has shown, another control clicked (which may disable or
// reset the field) and a later action runs on what the fields show.
void DialogTypingTest::seenRefusalStopsNoLaterAction()
{
    QFETCH(QString, steps);
    const QString noDate = QStringLiteral("13/45/2025");

    std::unique_ptr<QDialog> dialog;
    QDateTimeEdit *field = nullptr;
    if (steps == "add event") {
        storedPair();
        dialog.reset(new AddEvent(nullptr, QStringLiteral("E1"), true));
        QVERIFY(showActive(dialog.get()));
        field = child<QDateTimeEdit>(dialog.get(), "detCheckOut");
        selectByClick(field);
        QTest::keyClicks(QApplication::focusWidget(), noDate);
        clickInWindow(dialog.get(), middleIn(dialog.get(), child<QWidget>(dialog.get(), "radIn")));
        QVERIFY(!field->isEnabled());
        // Yesterday at ten, after the stored pair: no time in the future.
        selectByClick(child<QDateTimeEdit>(dialog.get(), "detCheckIn"));
        QTest::keyClicks(QApplication::focusWidget(),
                         QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy")));
        typeInto(dialog.get(), {"timeCheckIn", "10:00 AM"});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        clickInWindow(dialog.get(), middleIn(dialog.get(), child<QWidget>(dialog.get(), "btOk")));
    } else if (steps.startsWith("settings")) {
        dialog.reset(new GeneralSetting(nullptr, nullptr, QStringLiteral("system")));
        QVERIFY(showActive(dialog.get()));
        auto *daily = child<QWidget>(dialog.get(), "radDaily");
        bringPageForward(daily);
        clickInWindow(dialog.get(), middleIn(dialog.get(), daily));
        field = child<QDateTimeEdit>(dialog.get(), "tetMon");
        selectByClick(field);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9:99"));
        ModalDialogDriver modals; // a report of the reset closes at once
        modals.leaveAlone(dialog.get());
        if (steps == "settings")
            clickInWindow(dialog.get(), middleIn(dialog.get(), child<QWidget>(dialog.get(), "btReset")));
        else {
            // Alt+R may be bound twice; a key no dialog binds.
            child<QPushButton>(dialog.get(), "btReset")->setShortcut(QKeySequence(QStringLiteral("Ctrl+F8")));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, Qt::ControlModifier);
            QTRY_VERIFY(!child<QPushButton>(dialog.get(), "btReset")->isDown());
        }
        QTest::qWait(0);
        QVERIFY(!field->isEnabled());
        QCOMPARE(shownText(field), field->locale().toString(field->time(), field->displayFormat()));
        clickInWindow(dialog.get(), middleIn(dialog.get(), child<QWidget>(dialog.get(), "btOk")));
    } else {
        dialog.reset(newEmployeeNamed("An"));
        QVERIFY(dialog->isActiveWindow());
        field = child<QDateTimeEdit>(dialog.get(), "detDateOfBirth");
        selectByClick(field);
        QTest::keyClicks(QApplication::focusWidget(), noDate);
        clickInWindow(dialog.get(), middleIn(dialog.get(), child<QWidget>(dialog.get(), "txtFirst")));
        QVERIFY(timeRefusalShown(field));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    const auto *errorLine = dialog->findChild<QLabel *>(QStringLiteral("lblError"));
    QTRY_VERIFY2(!dialog->isVisible(), qPrintable(QStringLiteral("the focus is on %1, the error line says \"%2\"")
                                                      .arg(describeFocus(), errorLine ? errorLine->text() : QString())));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
}

// A refused entry's note shows only beside its field while the field shows:
// a click on another tab takes it away with the field's page.
void DialogTypingTest::noteOnlyBesideAShownField()
{
    static Employee fresh;
    fresh = Employee();
    const std::unique_ptr<QDialog> dialog(new ModifyEmployee(nullptr, "Add Employee", true, &fresh));
    QVERIFY(showActive(dialog.get()));
    auto *field = child<QDateTimeEdit>(dialog.get(), "detHireDate");
    selectByClick(field);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("02/30/2026"));

    auto *tabs = dialog->findChild<QTabWidget *>();
    QVERIFY(tabs);
    const int contact = tabs->indexOf(child<QWidget>(dialog.get(), "tabContact"));
    const QRect tab = tabs->tabBar()->tabRect(contact);
    clickInWindow(dialog.get(), tabs->tabBar()->mapTo(dialog.get(), tab.center()));
    QCOMPARE(tabs->currentIndex(), contact);
    QVERIFY(!field->isVisible());
    QVERIFY(!timeRefusalShown(field));
    QTest::qWait(50);
    QVERIFY(!timeRefusalShown(field));
}

void DialogTypingTest::refusedEntryLeavesNoTrace_data()
{
    QTest::addColumn<QString>("minKeys");
    QTest::addColumn<QTime>("minAfterStart");
    QTest::newRow("Min untouched follows Start") << QString() << QTime(9, 0);
    QTest::newRow("Min refused follows Start") << "1x" << QTime(9, 0);
    QTest::newRow("Min refused by a letter follows Start") << "x" << QTime(9, 0);
    QTest::newRow("Min typed whole stays") << "7:30" << QTime(7, 30);
    QTest::newRow("Min stepped down stays") << "{Down}" << QTime(7, 0);
}

// A refused entry in Min leaves Min as it was, also as what the shift
// editor derives from it: Min follows a new Start as if nothing had been
// typed. A time Min took is the user's and stays.
void DialogTypingTest::refusedEntryLeavesNoTrace()
{
    QFETCH(QString, minKeys);
    QFETCH(QTime, minAfterStart);

    const std::unique_ptr<QDialog> dialog(new ModifyShift(nullptr, "Add Shift", true, Shift()));
    QVERIFY(showActive(dialog.get()));
    typeInto(dialog.get(), {"txtName", "Day"});
    auto *min = child<QTimeEdit>(dialog.get(), "cusTetMin");
    QCOMPARE(min->time(), QTime(8, 0));
    if (!minKeys.isEmpty()) {
        selectByClick(min);
        if (minKeys.startsWith(u'{'))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        sendKeys(minKeys);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    auto *start = child<QTimeEdit>(dialog.get(), "cusTetStart");
    selectByClick(start);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10:00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(start->time(), QTime(10, 0));
    QCOMPARE(min->time(), minAfterStart);
}

void DialogTypingTest::unseenRefusalStopsTheSave_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("way");
    for (const char *steps : {"employee editor: date of birth, Contact tab",
                              "employee editor: start date left open, e-mail on Contact, back to General",
                              "settings: Monday's overtime, General tab", "add event: check-in time, In"}) {
        for (const char *way : {"click", "Return", "shortcut"})
            QTest::addRow("%s; OK by %s", steps, way) << steps << way;
    }
}

// A refusal whose note the user never saw (it went with its page, or with
// its row disabled for a moment by the click that made it) stops the next
// save: OK, Return or a shortcut brings the field's page forward and shows
// the field with its note. Once seen that way, it stops nothing more.
void DialogTypingTest::unseenRefusalStopsTheSave()
{
    QFETCH(QString, steps);
    QFETCH(QString, way);

    std::unique_ptr<QDialog> dialog;
    QDateTimeEdit *field = nullptr;
    QString refused;
    if (steps.startsWith("employee editor")) {
        dialog.reset(newEmployeeNamed("Ann"));
        QVERIFY(dialog->isActiveWindow());
        const bool startDate = steps.contains("start date");
        field = child<QDateTimeEdit>(dialog.get(), startDate ? "detHireDate" : "detDateOfBirth");
        refused = startDate ? QStringLiteral("02/30/2021") : QStringLiteral("13/45/2025");
        selectByClick(field);
        QTest::keyClicks(QApplication::focusWidget(), refused);
        clickTabOf(dialog.get(), child<QWidget>(dialog.get(), "tabContact"));
        if (startDate) {
            clickInWindow(dialog.get(), middleIn(dialog.get(), child<QWidget>(dialog.get(), "txtEmail")));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ann@example.com"));
            clickTabOf(dialog.get(), child<QWidget>(dialog.get(), "tabGeneral"));
        }
    } else if (steps.startsWith("settings")) {
        dialog.reset(new GeneralSetting(nullptr, nullptr, QStringLiteral("system")));
        QVERIFY(showActive(dialog.get()));
        clickTabOf(dialog.get(), child<QWidget>(dialog.get(), "tabOvertime"));
        auto *daily = child<QWidget>(dialog.get(), "radDaily");
        QTest::mouseClick(daily, Qt::LeftButton, {}, QPoint(8, daily->height() / 2));
        field = child<QDateTimeEdit>(dialog.get(), "tetMon");
        refused = QStringLiteral("8:75");
        selectByClick(field);
        QTest::keyClicks(QApplication::focusWidget(), refused);
        clickTabOf(dialog.get(), child<QWidget>(dialog.get(), "tabGeneral"));
    } else {
        storedPair();
        dialog.reset(new AddEvent(nullptr, QStringLiteral("E1"), true));
        QVERIFY(showActive(dialog.get()));
        // Yesterday, after the stored pair: the lone IN is one to store.
        selectByClick(child<QDateTimeEdit>(dialog.get(), "detCheckIn"));
        QTest::keyClicks(QApplication::focusWidget(),
                         QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy")));
        field = child<QDateTimeEdit>(dialog.get(), "timeCheckIn");
        refused = QStringLiteral("8:75");
        selectByClick(field);
        QTest::keyClicks(QApplication::focusWidget(), refused);
        clickInWindow(dialog.get(), middleIn(dialog.get(), child<QWidget>(dialog.get(), "radIn")));
        QVERIFY(field->isEnabled());
    }
    QTest::qWait(50); // the user looks at the dialog before OK
    QVERIFY(!timeRefusalShown(field));
    const QDateTime before = field->dateTime();
    const std::unique_ptr<QSignalSpy> reports = reportsOf(dialog.get());
    auto *ok = child<QPushButton>(dialog.get(), "btOk");
    QVERIFY(ok->isEnabled());

    reachOk(ok, way);
    checkNothingActed(dialog.get(), field, refused, before, reports.get());
    if (!qEnvironmentVariableIsEmpty("KESTRAVION_SCREENSHOT_DIR"))
        shoot(dialog.get(), QStringLiteral("unseen-%1-%2").arg(field->objectName(), way));

    QTest::mouseClick(ok, Qt::LeftButton);
    const auto *errorLine = dialog->findChild<QLabel *>(QStringLiteral("lblError"));
    QTRY_VERIFY2(!dialog->isVisible(), qPrintable(errorLine ? errorLine->text() : QString()));
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(field->dateTime(), before);
}

void DialogTypingTest::destroyedWhileShownReadsNoForm_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("field");
    std::set<QString> seen;
    for (const auto &[name, actionCase] : actionCases()) {
        const QString dialogName = name.section(QLatin1Char(','), 0, 0);
        if (seen.insert(dialogName).second)
            QTest::addRow("%s, %s", qPrintable(dialogName), actionCase.field) << name << actionCase.field;
    }
    QTest::newRow("add event, timeCheckIn") << "add event, OK" << "timeCheckIn";
    QTest::newRow("edit event, timeCheckOut") << "edit event, OK" << "timeCheckOut";
    QTest::newRow("settings, periodStartEdit") << "settings, OK" << "periodStartEdit";
}

// A dialog destroyed while shown with an entry open in a field (as SIGTERM
// or the end of the session ends its modal loop): the focus leaving the
// field as the window goes sends the field's signals, and none of them may
// reach the dialog, whose form is deleted by then.
void DialogTypingTest::destroyedWhileShownReadsNoForm()
{
    QFETCH(QString, action);
    QFETCH(QString, field);

    const ActionCase actionCase = actionCases().at(action);
    auto *dialog = actionCase.open();
    QVERIFY(showActive(dialog));
    actionCase.ready(dialog);
    if (field == "periodStartEdit") {
        clickTabOf(dialog, child<QWidget>(dialog, "tabLumavisor"));
        for (const char *control : {"radRequest", "chkPeriod"}) {
            auto *button = child<QAbstractButton>(dialog, control);
            if (!button->isChecked())
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        }
    }
    auto *edit = child<QDateTimeEdit>(dialog, qPrintable(field));
    bringPageForward(edit);
    QVERIFY(edit->isEnabled());
    edit->setFocus(Qt::TabFocusReason); // as Tab from the field before it
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(edit));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);

    // Each signal a field sends during the destruction is checked before the
    // dialog's own slot of that signal would run (dateTimeChanged comes
    // before dateChanged and timeChanged), and a tie still there is cut.
    bool destroying = false;
    QStringList reached;
    QObject probe;
    const auto watch = [&](QObject *sender) {
        return [&, sender] {
            if (destroying && QObject::disconnect(sender, nullptr, dialog, nullptr))
                reached << sender->objectName();
        };
    };
    for (QDateTimeEdit *each : dialog->findChildren<QDateTimeEdit *>()) {
        QObject::connect(each, &QDateTimeEdit::dateTimeChanged, &probe, watch(each));
        QObject::connect(each, &QDateTimeEdit::editingFinished, &probe, watch(each));
    }
    for (QLineEdit *each : dialog->findChildren<QLineEdit *>())
        QObject::connect(each, &QLineEdit::editingFinished, &probe, watch(each));
    destroying = true;
    delete dialog;
    QVERIFY2(reached.isEmpty(), qPrintable("reached the dialog from " + reached.join(", ")));
}

QTEST_MAIN(DialogTypingTest)
#include "tst_dialogtyping.moc"
