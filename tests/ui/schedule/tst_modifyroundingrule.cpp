/*
 * Tests the rounding-rule editor alone, with no database. Each test builds it from the other
 * rules, a proposed rule, two times, a title and add or edit mode. It then sets the time fields or
 * types into them, presses OK, and checks the result, the error label, the successMessage signal
 * and the rule that getRule returns. The typed-time test takes its rows from addTypedTimeRows,
 * which the shift tests share, and runs each under the row's program language.
 */
#include <QTest>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "schedulefixture.h"
#include "typedtime.h"
#include "ui/common/customqtimeedit.h"
#include "ui/schedule/modifyroundingrule.h"

// The rule editor as the shift editor runs it: what OK accepts, what it
// writes into the rule, and when OK is enabled.
class ModifyRoundingRuleTest : public QObject
{
    Q_OBJECT

private slots:
    void addWritesTheTimesAndKeepsTheRest();
    void failureShowsItsTextAndKeepsTheDialogOpen();
    void editEnablesOkOnlyAfterAKey();
    void typedRoundedTime_data();
    void typedRoundedTime();
};

void ModifyRoundingRuleTest::addWritesTheTimesAndKeepsTheRest()
{
    // The first argument of makeRule ends up as ShiftType, which is checked as 1 below; type 1
    // titles the group "Registration Out" and type 0 "Registration In".
    RoundingRule proposed = makeRule(1, QTime(17, 0), QTime(18, 0), QTime(17, 0));
    proposed.ID = 7;
    proposed.ShiftID = 3;
    // No other rules are passed, so no overlap can refuse this rule.
    ModifyRoundingRule dialog(nullptr, {}, proposed, QTime(8, 0), QTime(18, 0), "Add Rounding Rule", true);
    QCOMPARE(dialog.windowTitle(), QString("Add Rounding Rule"));
    QCOMPARE(child<QGroupBox>(&dialog, "groupRegistration")->title(), QString("Registration Out"));
    // In add mode OK is enabled at once; in edit mode it waits for a key, as the third test shows.
    QVERIFY(child<QPushButton>(&dialog, "btOk")->isEnabled());
    QVERIFY(child<QLabel>(&dialog, "lblError")->isHidden());
    child<CustomQTimeEdit>(&dialog, "cusTetRounded")->setTime(QTime(17, 30));

    QSignalSpy success(&dialog, &ModifyRoundingRule::successMessage);
    child<QPushButton>(&dialog, "btOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(success.count(), 1);
    QCOMPARE(success.at(0).at(0).toString(), QString("Rounding rule was added successfully."));
    // getRule returns the proposed rule with only its times replaced: ID 7, ShiftID 3 and type 1
    // pass through unchanged.
    const RoundingRule rule = dialog.getRule();
    QCOMPARE(tmTimeOfDay(rule.FromTime), QTime(17, 0));
    QCOMPARE(tmTimeOfDay(rule.ToTime), QTime(18, 0));
    QCOMPARE(tmTimeOfDay(rule.Rounded), QTime(17, 30));
    // The times are written as tm values dated today.
    QCOMPARE(rule.FromTime.tm_mday, QDate::currentDate().day());
    QCOMPARE(rule.ID, 7);
    QCOMPARE(rule.ShiftType, 1);
    QCOMPARE(rule.ShiftID, 3);
}

void ModifyRoundingRuleTest::failureShowsItsTextAndKeepsTheDialogOpen()
{
    // The other rule ends at 8:30 where the proposed one begins, and the save is refused as
    // overlapping, so rules that only touch count as overlapping.
    const std::vector<RoundingRule> others = {makeRule(0, QTime(8, 0), QTime(8, 30), QTime(8, 30))};
    ModifyRoundingRule dialog(nullptr, others, makeRule(0, QTime(8, 30), QTime(9, 0), QTime(9, 0)), QTime(7, 0),
                              QTime(18, 0), "Add Rounding Rule", true);
    QCOMPARE(child<QGroupBox>(&dialog, "groupRegistration")->title(), QString("Registration In"));
    QSignalSpy success(&dialog, &ModifyRoundingRule::successMessage);
    child<QPushButton>(&dialog, "btOk")->click();
    auto *label = child<QLabel>(&dialog, "lblError");
    QCOMPARE(label->text(), ErrorHelper::getErrorMessage(VKR_ROUNDING_INTERVALS_OVERLAP));
    QVERIFY(!label->isHidden());
    // The error colour is checked in the label's style sheet.
    QVERIFY(label->styleSheet().contains("#a32a2a"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(success.isEmpty());
    // A refused save leaves the rule at its proposed times.
    QCOMPARE(tmTimeOfDay(dialog.getRule().FromTime), QTime(8, 30));

    // The next key empties the label.
    QTest::keyRelease(&dialog, Qt::Key_A);
    QVERIFY(label->text().isEmpty());
}

void ModifyRoundingRuleTest::editEnablesOkOnlyAfterAKey()
{
    const std::vector<RoundingRule> rules = {makeRule(0, QTime(8, 0), QTime(9, 0), QTime(9, 0))};
    ModifyRoundingRule dialog(nullptr, rules, rules[0], QTime(8, 0), QTime(18, 0), "Edit Rounding Rule", false, 0);
    auto *ok = child<QPushButton>(&dialog, "btOk");
    QVERIFY(!ok->isEnabled());
    QVERIFY(child<QPushButton>(&dialog, "btCancel")->isDefault());
    // Setting a time in code does not enable OK in edit mode. Releasing Return does not either;
    // releasing Tab does.
    child<CustomQTimeEdit>(&dialog, "cusTetTo")->setTime(QTime(9, 30));
    QVERIFY(!ok->isEnabled());
    QTest::keyRelease(&dialog, Qt::Key_Return);
    QVERIFY(!ok->isEnabled());
    QTest::keyRelease(&dialog, Qt::Key_Tab);
    QVERIFY(ok->isEnabled());
    QVERIFY(ok->isDefault());
    ok->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(tmTimeOfDay(dialog.getRule().ToTime), QTime(9, 30));
}

void ModifyRoundingRuleTest::typedRoundedTime_data()
{
    addTypedTimeRows();
}

// The rounded time of a rule that covers the whole day, typed as shown.
void ModifyRoundingRuleTest::typedRoundedTime()
{
    // Each row gives a language, the text typed, whether the field takes it and the time it should
    // then hold.
    QFETCH(QString, language);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QTime, time);

    const ScopedProgramLanguage programLanguage(language);
    // The rule covers the whole day, so a refusal can only come from the typed text.
    const RoundingRule proposed = makeRule(0, QTime(0, 0), QTime(23, 59, 59), QTime(9, 0));
    ModifyRoundingRule dialog(nullptr, {}, proposed, QTime(0, 0), QTime(23, 59, 59), "Add Rounding Rule", true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *rounded = child<CustomQTimeEdit>(&dialog, "cusTetRounded");
    typeTimeAsUser(rounded, typed);
    QCOMPARE(timeRefusalShown(rounded), !taken);
    // Refused text leaves the field at the proposed 9:00.
    const QTime expected = taken ? time : QTime(9, 0);
    QCOMPARE(rounded->time(), expected);
    child<QPushButton>(&dialog, "btOk")->click();
    // OK writes whatever the field holds into Rounded, the typed time or the kept 9:00.
    QCOMPARE(tmTimeOfDay(dialog.getRule().Rounded), expected);
}

QTEST_MAIN(ModifyRoundingRuleTest)
#include "tst_modifyroundingrule.moc"
