// The shift editor's two rounding-rule tables: add, edit and delete rules
// through the rule editor. Nothing is stored before the shift is saved.

#include "ui/schedule/modifyshift.h"

#include <algorithm>
#include <exception>
#include <functional>

#include <QPixmap>
#include <QTableView>

#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"
#include "ui/common/typedtimeinput.h"
#include "ui/schedule/modifyroundingrule.h"
#include "ui/schedule/ruletable.h"
#include "ui/schedule/todaytm.h"

#include "ui_modifyshift.h"

// Any shiftType other than 1 means check-in. rules refers to the member vector, so changes made
// through the returned list change inRules or outRules.
ModifyShift::RuleList ModifyShift::ruleList(int shiftType)
{
    if (shiftType == 1)
        return {outRules, m_ui->tblOut, 1};
    return {inRules, m_ui->tblIn, 0};
}

void ModifyShift::fillRuleTable(const RuleList &list)
{
    try {
        // The splash and the wait cursor last only as long as the fill.
        SplashGuard splash(this, QPixmap());
        OverrideCursorGuard cursor(Qt::WaitCursor);
        ::fillRuleTable(list.table, list.rules, this);
    } catch (const std::exception &e) {
        // A fill failure is shown and not passed on, so callers go on after it.
        showError(tr(e.what()), true);
    }
}

void ModifyShift::updateRuleButtons()
{
    // Edit and delete are available only for a list that has rules.
    m_ui->btEditInRule->setEnabled(!inRules.empty());
    m_ui->btDeleteInRule->setEnabled(!inRules.empty());
    m_ui->btEditOutRule->setEnabled(!outRules.empty());
    m_ui->btDeleteOutRule->setEnabled(!outRules.empty());
}

void ModifyShift::startRuleChange()
{
    // Any rule action counts as a change, even one that is then cancelled, so OK becomes enabled
    // and the default.
    m_ui->btOk->setEnabled(true);
    m_ui->btOk->setDefault(true);
}

// A check-in rule proposes Min to Start, rounded to Start; a check-out rule
// End to Max, rounded to End.
RoundingRule ModifyShift::makeDefaultRule(int shiftType) const
{
    RoundingRule rule;
    rule.ShiftType = shiftType;
    // In add mode the rule takes ShiftID 0.
    rule.ShiftID = isAddMode ? 0 : shift.ID;
    if (shiftType == 0) {
        // For example, Min 08:00 and Start 09:00 give a check-in rule from 08:00 to 09:00, rounded
        // to 09:00.
        rule.FromTime = qTimeToTodayTm(cusTetMin->time());
        rule.ToTime = qTimeToTodayTm(cusTetStart->time());
        rule.Rounded = qTimeToTodayTm(cusTetStart->time());
    } else {
        rule.FromTime = qTimeToTodayTm(cusTetEnd->time());
        rule.ToTime = qTimeToTodayTm(cusTetMax->time());
        rule.Rounded = qTimeToTodayTm(cusTetEnd->time());
    }
    return rule;
}

// The rule editor opens with the shift's times as its proposal and bounds:
// a time field that refuses its text keeps it closed.
void ModifyShift::addRule(int shiftType)
{
    if (!typedTimesAccepted(this))
        return;
    startRuleChange();
    try {
        const RuleList list = ruleList(shiftType);
        // The form's current Min and Max are passed as the editor's bounds, not the stored ones.
        ModifyRoundingRule dialog(this, list.rules, makeDefaultRule(shiftType), cusTetMin->time(),
                                  cusTetMax->time(), tr("Add Rounding Rule"), true);
        connect(&dialog, &ModifyRoundingRule::successMessage, this, &ModifyShift::slotProcessSuccessMessage);
        // A cancelled editor leaves the list as it was.
        if (dialog.exec() != QDialog::Accepted)
            return;
        list.rules.push_back(dialog.getRule());
        fillRuleTable(list);
        // The buttons are updated because the list may have just stopped being empty.
        updateRuleButtons();
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void ModifyShift::editRule(int shiftType)
{
    if (!typedTimesAccepted(this))
        return;
    startRuleChange();
    try {
        const RuleList list = ruleList(shiftType);
        // Exactly one selected row selects exactly ruleTableColumnCount cells. Two rows give more
        // cells and the many-selected error; a partly selected row gives fewer cells and the
        // none-selected error.
        const int cells = selectedCellCount(list.table);
        if (cells > ruleTableColumnCount)
            throw RetExcept(VKR_ROUNDING_EDIT_MANY_SELECTED);
        if (cells < ruleTableColumnCount)
            throw RetExcept(VKR_ROUNDING_EDIT_NONE_SELECTED);
        const int index = selectedRuleIndexes(list.table).front();
        ModifyRoundingRule dialog(this, list.rules, list.rules.at(index), cusTetMin->time(), cusTetMax->time(),
                                  tr("Edit Rounding Rule"), false, index);
        connect(&dialog, &ModifyRoundingRule::successMessage, this, &ModifyShift::slotProcessSuccessMessage);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The rule is replaced in place; the count does not change, so the buttons stay as they
        // are.
        list.rules[index] = dialog.getRule();
        fillRuleTable(list);
    } catch (const std::exception &e) {
        showError(tr(e.what()), true);
    }
}

void ModifyShift::deleteRules(int shiftType)
{
    // Unlike add and edit, deleting does not first check typed times. OK is enabled even when
    // nothing is selected or the question is declined.
    startRuleChange();
    const RuleList list = ruleList(shiftType);
    std::vector<int> indexes = selectedRuleIndexes(list.table);
    if (indexes.empty()) {
        showError(ErrorHelper::getErrorMessage(VKR_ROUNDING_DELETE_NONE_SELECTED), true);
        return;
    }
    if (!showQuestionBox(this, tr("Delete Rounding Rule"), tr("Do you really want to delete rounding rule(s)?"),
                         false, QMessageBox::No))
        return;
    // From the back, so the indexes still to remove keep their places.
    std::sort(indexes.begin(), indexes.end(), std::greater<int>());
    // For example, indexes {1, 3} are sorted to {3, 1}, and erasing 3 first keeps index 1 pointing
    // at the same rule.
    for (const int index : indexes)
        list.rules.erase(list.rules.begin() + index);
    // Nothing is stored yet; the deletion reaches the database only when the shift is saved.
    showError(tr("Deleting %1 rounding rule(s) succeeded. ").arg(indexes.size()), false);
    fillRuleTable(list);
    updateRuleButtons();
}

void ModifyShift::on_btAddInRule_clicked()
{
    addRule(0);
}

void ModifyShift::on_btAddOutRule_clicked()
{
    addRule(1);
}

void ModifyShift::on_btEditInRule_clicked()
{
    editRule(0);
}

void ModifyShift::on_btEditOutRule_clicked()
{
    editRule(1);
}

void ModifyShift::on_btDeleteInRule_clicked()
{
    deleteRules(0);
}

void ModifyShift::on_btDeleteOutRule_clicked()
{
    deleteRules(1);
}
