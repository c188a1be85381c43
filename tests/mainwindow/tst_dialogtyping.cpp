#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>

#include "../ui/people/editorfixture.h"
#include "app/changepassword.h"
#include "app/login.h"
#include "app/resetpassword.h"
#include "app/systemdatetimevalidation.h"
#include "codeof.h"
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
#include "ui/people/modifybulletinboard.h"
#include "ui/people/modifydepartment.h"
#include "ui/schedule/modifyexception.h"
#include "ui/schedule/modifyroundingrule.h"
#include "ui/schedule/modifyshift.h"
#include "ui/schedule/todaytm.h"
#include "widgetlookup.h"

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

// The time edit's text is selected, as a user selects the field, then typed
// over; a line edit gets the keys at its cursor.
void typeInto(QDialog *dialog, const Keys &keys)
{
    auto *widget = child<QWidget>(dialog, keys.field);
    widget->setFocus();
    if (auto *spinBox = qobject_cast<QAbstractSpinBox *>(widget))
        spinBox->selectAll();
    QTest::keyClicks(widget, keys.text);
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
    }
    initDefaultRows();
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

QTEST_MAIN(DialogTypingTest)
#include "tst_dialogtyping.moc"
