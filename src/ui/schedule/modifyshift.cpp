/*
 * A dialog for adding or editing a shift, with its check-in and check-out rounding rules, saved
 * through ShiftManager. The constructor builds the four schedule time edits, loads the stored
 * rules in edit mode and fills the form under loadingForm. While the user edits, the slots let Min
 * and Max follow Start and End until the user sets them, and keep each round-up field equal to
 * round-to minus round-down. OK runs validateInput, checkNameExists, isTimeChanged and saveShift
 * in that order. Any of these can stop by returning false or throwing, and then the dialog stays
 * open, except on VKR_DB_ROW_CHANGED, which rejects it with rulesChangedMeanwhile set.
 */
#include "ui/schedule/modifyshift.h"

#include <exception>

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "services/shiftmanager.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/dialoginput.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/formteardown.h"
#include "ui/common/messagebox.h"
#include "ui/common/typedtimeinput.h"
#include "ui/schedule/messageline.h"
#include "ui/schedule/modifyroundingrule.h"
#include "ui/schedule/shiftchecks.h"
#include "ui/schedule/todaytm.h"

#include "ui_modifyshift.h"

namespace {

// Offset between Start and Min, and between End and Max, when those limits follow.
const int secsPerHour = 3600;

// An empty field counts as 0.
int numberIn(const QLineEdit *field)
{
    return field->text().toInt();
}

// shiftType 0 loads the check-in rules and 1 the check-out rules; the rules come back through the
// pointer that is filled.
std::vector<RoundingRule> loadRules(int shiftType, int shiftId)
{
    std::vector<RoundingRule> rules;
    ShiftManager::getRoundingRules(&rules, shiftType, shiftId);
    return rules;
}

} // namespace

// unchangedShift keeps the shift as passed in; it is the baseline for isTimeChanged and for the
// update in saveShift.
ModifyShift::ModifyShift(QWidget *parent, const QString &title, bool isAddMode, const Shift &shift)
    : QDialog(parent)
    , m_ui(new Ui::ModifyShift)
    , isAddMode(isAddMode)
    , shift(shift)
    , unchangedShift(shift)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    setWindowTitle(title);

    // Must run before the connects and before loadForm, which use the cusTet pointers.
    createTimeEdits();
    acceptTypedTimes(m_ui->tetMinWorkingHours);
    relayFieldKeyReleases(this);
    // The round-up fields are derived values (round-to minus round-down), so the user never types
    // into them.
    m_ui->txtRoundUpIn->setEnabled(false);
    m_ui->txtRoundUpOut->setEnabled(false);
    // OK stays off until a change enables it.
    m_ui->btOk->setEnabled(false);
    if (isAddMode)
        m_ui->groupRoundingRule->setEnabled(false);
    // Cancel is the default, so Enter closes the dialog without saving while nothing has changed.
    m_ui->btCancel->setDefault(true);
    m_message = new MessageLine(m_ui->lblError, this);
    m_message->hideKeepingRoom();
    resize(628, 440);
    // One validator, owned by the dialog, is shared by the four number fields. It takes only
    // digits, so numberIn never sees a sign, but a field may still be empty.
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+")), this);
    for (QLineEdit *field : {m_ui->txtBreak, m_ui->txtRoundTo, m_ui->txtRoundDownIn, m_ui->txtRoundDownOut})
        field->setValidator(digits);

    if (!isAddMode) {
        // A failure here leaves the constructor: the page opens no dialog.
        inRules = loadRules(0, shift.ID);
        outRules = loadRules(1, shift.ID);
        // loadedRules joins both lists as they were loaded; the update in saveShift gets it as the
        // set of stored rows it may update or delete.
        loadedRules = inRules;
        loadedRules.insert(loadedRules.end(), outRules.begin(), outRules.end());
    }
    // Both tables are filled in every mode; in add mode they are empty.
    fillRuleTable(ruleList(0));
    fillRuleTable(ruleList(1));
    updateRuleButtons();

    connect(cusTetStart, &QTimeEdit::editingFinished, this, &ModifyShift::slotCusTetStartEditingFinished);
    connect(cusTetEnd, &QTimeEdit::editingFinished, this, &ModifyShift::slotCusTetEndEditingFinished);
    connect(cusTetStart, &QTimeEdit::timeChanged, this, &ModifyShift::slotCusTetStartTimeChanged);
    connect(cusTetEnd, &QTimeEdit::timeChanged, this, &ModifyShift::slotCusTetEndTimeChanged);
    connect(cusTetMin, &QTimeEdit::timeChanged, this, &ModifyShift::slotCusTetMinTimeChanged);
    connect(cusTetMax, &QTimeEdit::timeChanged, this, &ModifyShift::slotCusTetMaxTimeChanged);
    connect(cusTetMin, &QTimeEdit::editingFinished, this,
            [this] { limitEntryEnded(cusTetMin, minWithoutEntry, minSetByUser); });
    connect(cusTetMax, &QTimeEdit::editingFinished, this,
            [this] { limitEntryEnded(cusTetMax, maxWithoutEntry, maxSetByUser); });

    // Loading after the connects lets the textChanged slots keep round-up in step, while
    // loadingForm keeps Start and End from taking focus.
    if (!isAddMode)
        loadForm();
    // The baselines are taken after loading, so the loaded times, or the defaults in add mode, are
    // never counted as the user's changes.
    startAfterLastEntry = cusTetStart->time();
    endAfterLastEntry = cusTetEnd->time();
    minWithoutEntry = cusTetMin->time();
    maxWithoutEntry = cusTetMax->time();
}

ModifyShift::~ModifyShift()
{
    detachFormFrom(this);
    // The dialog owns m_ui and deletes it here.
    delete m_ui;
}

void ModifyShift::createTimeEdits()
{
    // The defaults put Min one hour before Start and Max one hour after End, the same offset that
    // followTime applies later.
    cusTetStart = createScheduleTimeEdit(this, QStringLiteral("cusTetStart"), QTime(9, 0));
    cusTetEnd = createScheduleTimeEdit(this, QStringLiteral("cusTetEnd"), QTime(17, 0));
    cusTetMin = createScheduleTimeEdit(this, QStringLiteral("cusTetMin"), QTime(8, 0));
    cusTetMax = createScheduleTimeEdit(this, QStringLiteral("cusTetMax"), QTime(18, 0));
    // The four edits fill rows 1 to 4 of column 2 in Start, End, Min, Max order; the tab order
    // below follows the same sequence.
    int row = 1;
    for (CustomQTimeEdit *edit : {cusTetStart, cusTetEnd, cusTetMin, cusTetMax})
        m_ui->gridShift->addWidget(edit, row++, 2);
    setTabOrder(m_ui->txtName, cusTetStart);
    setTabOrder(cusTetStart, cusTetEnd);
    setTabOrder(cusTetEnd, cusTetMin);
    setTabOrder(cusTetMin, cusTetMax);
    setTabOrder(cusTetMax, m_ui->txtBreak);
}

void ModifyShift::loadForm()
{
    // loadingForm is restored when the method leaves, including when it leaves through an
    // exception.
    const QScopedValueRollback<bool> loading(loadingForm, true);
    try {
        m_ui->txtName->setText(QString::fromUtf8(shift.Name.c_str()));
        cusTetStart->setTime(tmTimeOfDay(shift.Start));
        cusTetEnd->setTime(tmTimeOfDay(shift.End));
        cusTetMin->setTime(tmTimeOfDay(shift.Min));
        cusTetMax->setTime(tmTimeOfDay(shift.Max));
        m_ui->txtBreak->setText(QString::number(shift.BreakDeduction));
        m_ui->tetMinWorkingHours->setTime(tmTimeOfDay(shift.MinOfBreak));
        // Round-to first: changing it resets the round-down fields.
        m_ui->txtRoundTo->setText(QString::number(shift.RoundTo));
        m_ui->txtRoundDownIn->setText(QString::number(shift.RoundDownIn));
        m_ui->txtRoundDownOut->setText(QString::number(shift.RoundDownOut));
        // For example, RoundTo 15 and RoundDownIn 7 give a round-up of 8.
        m_ui->txtRoundUpIn->setText(QString::number(shift.RoundTo - shift.RoundDownIn));
        m_ui->txtRoundUpOut->setText(QString::number(shift.RoundTo - shift.RoundDownOut));
        // The Min and Max timeChanged slots enable OK even while loading, so the loaded form is
        // reset here to its unchanged state.
        m_ui->btOk->setEnabled(false);
        m_ui->btCancel->setDefault(true);
    } catch (const std::exception &e) {
        // A load failure shows in the message line, and the dialog is still built.
        showError(tr(e.what()), true);
    }
}

void ModifyShift::validateInput()
{
    // The name is trimmed before the check, so a name of only spaces counts as empty.
    ShiftInput input;
    input.name = m_ui->txtName->text().trimmed();
    input.start = cusTetStart->time();
    input.end = cusTetEnd->time();
    input.min = cusTetMin->time();
    input.max = cusTetMax->time();
    input.breakMinutes = numberIn(m_ui->txtBreak);
    input.roundTo = numberIn(m_ui->txtRoundTo);

    const ShiftCheckResult result = checkShiftInput(input);
    if (result.code != VKR_OK) {
        // result.field indexes this array; at index 0 there is no widget, so no field takes the
        // focus.
        QWidget *fields[] = {nullptr, m_ui->txtName, cusTetStart, cusTetEnd, cusTetMin,
                             cusTetMax, m_ui->txtBreak, m_ui->txtRoundTo};
        if (QWidget *field = fields[int(result.field)])
            field->setFocus();
        // Caught in on_btOk_clicked. The working shift is left untouched because the assignments
        // below are never reached.
        throw RetExcept(result.code);
    }

    shift.Name = input.name.toUtf8().toStdString();
    shift.Start = qTimeToTodayTm(input.start);
    shift.End = qTimeToTodayTm(input.end);
    shift.Min = qTimeToTodayTm(input.min);
    shift.Max = qTimeToTodayTm(input.max);
    // The minimum-working-hours time goes into the shift without passing through checkShiftInput.
    shift.MinOfBreak = qTimeToTodayTm(m_ui->tetMinWorkingHours->time());
    shift.BreakDeduction = input.breakMinutes;
    shift.RoundTo = input.roundTo;
    shift.RoundDownIn = numberIn(m_ui->txtRoundDownIn);
    shift.RoundDownOut = numberIn(m_ui->txtRoundDownOut);
    // For example, RoundTo 10 and RoundDownIn 4 store a RoundUpIn of 6.
    shift.RoundUpIn = shift.RoundTo - shift.RoundDownIn;
    shift.RoundUpOut = shift.RoundTo - shift.RoundDownOut;
}

// Depends on validateInput having already put the trimmed name into shift.
void ModifyShift::checkNameExists()
{
    std::vector<Shift> shifts;
    ShiftManager::getShifts(&shifts);
    // Names are compared after toLower, so "Day" and "day" clash.
    const QString name = QString::fromUtf8(shift.Name.c_str()).toLower();
    for (const Shift &other : shifts) {
        // A shift with the same ID is skipped, so an edited shift may keep its own name.
        if (other.ID != shift.ID && QString::fromUtf8(other.Name.c_str()).toLower() == name)
            throw RetExcept(VKR_SHIFT_NAME_EXISTS);
    }
}

bool ModifyShift::isTimeChanged()
{
    // Returns true (go on) when adding, or when no employee is assigned to the shift.
    if (isAddMode || !ShiftManager::isShiftAssigned(unchangedShift.ID))
        return true;
    // Only Start and End are compared; changing Min or Max alone never asks the question.
    if (cusTetStart->time() == tmTimeOfDay(unchangedShift.Start)
        && cusTetEnd->time() == tmTimeOfDay(unchangedShift.End))
        return true;
    return showQuestionBox(this, tr("Warning Update Shift"),
                           tr("You have changed the time of this shift. Events of employees who are assigned to "
                              "this shift will be base on the updated time. Do you want to continue?"),
                           false, QMessageBox::No);
}

bool ModifyShift::saveShift()
{
    // The rules go into a copy, so the working shift stays without rules between OK presses.
    Shift saved = shift;
    saved.addRoundingRules(inRules);
    saved.addRoundingRules(outRules);

    if (isAddMode) {
        ShiftManager::addShift(&saved);
        // The working shift takes the ID that saved carries after addShift.
        shift.ID = saved.ID;
        emit successMessage(tr("Shift was added successfully."));
        return true;
    }

    std::vector<EmployeeShift> overlapped, keptParts;
    // This fills overlapped with assignments that collide with the new times, and keptParts with
    // the pieces of them that are kept.
    ShiftManager::checkAssignmentsOfShift(saved, &overlapped, &keptParts);
    if (!overlapped.empty()) {
        const QString name = QString::fromUtf8(saved.Name.c_str());
        const bool confirmed = showQuestionBox(
            this, tr("Warning Update Shift"),
            tr("The assigned time in Shift %1 is overlapping other shifts. The system will delete the overlapped "
               "assignment in Shift %1, do you want to continue?")
                .arg(name),
            false, QMessageBox::No);
        // Declining writes nothing and leaves the dialog open.
        if (!confirmed)
            return false;
    }
    // One transaction: a failed update keeps the overlapped rows, and only
    // the fields changed here are written, over the shift as it was shown.
    // Of each overlapped row only the colliding days go: its other parts
    // are stored again.
    ShiftManager::updateShiftReplacingAssignments(saved, overlapped, keptParts, &loadedRules, &unchangedShift);
    emit successMessage(tr("Shift was updated successfully."));
    return true;
}

void ModifyShift::on_btOk_clicked()
{
    // If a typed time is not accepted, the click does nothing.
    if (!typedTimesAccepted(this))
        return;
    try {
        validateInput();
        checkNameExists();
        // Each early return leaves the dialog open with what the user entered.
        if (!isTimeChanged())
            return;
        if (!saveShift())
            return;
        accept();
    } catch (const RetExcept &e) {
        // Any code other than VKR_DB_ROW_CHANGED is shown in the message line, and the dialog
        // stays open.
        if (e.getCode() != VKR_DB_ROW_CHANGED) {
            showError(tr(e.what()), true);
            return;
        }
        // The rules shown are no longer the stored ones: the page reloads
        // and says so.
        rulesChangedMeanwhile = true;
        // The caller reads changedMeanwhile after exec returns.
        reject();
    } catch (const std::exception &e) {
        // Other failures, such as database errors from ShiftManager, are shown the same way.
        showError(tr(e.what()), true);
    }
}

void ModifyShift::on_btCancel_clicked()
{
    reject();
}

void ModifyShift::slotCusTetStartEditingFinished()
{
    const QTime start = cusTetStart->time();
    // The baseline is updated on every entry, so ending an entry twice with the same time changes
    // Min only once.
    const bool changed = start != startAfterLastEntry;
    startAfterLastEntry = start;
    // Min follows at most once per dialog, and never once the user has set it.
    if (!changed || minAdjusted || minSetByUser)
        return;
    // QTime::addSecs wraps around midnight: a Start of 00:30 moves Min to 23:30.
    followTime(cusTetMin, start.addSecs(-secsPerHour));
    minAdjusted = true;
}

void ModifyShift::slotCusTetEndEditingFinished()
{
    const QTime end = cusTetEnd->time();
    const bool changed = end != endAfterLastEntry;
    endAfterLastEntry = end;
    if (!changed || maxAdjusted || maxSetByUser)
        return;
    // For example, End changed to 18:00 moves Max to 19:00.
    followTime(cusTetMax, end.addSecs(secsPerHour));
    maxAdjusted = true;
}

void ModifyShift::followTime(CustomQTimeEdit *field, const QTime &time)
{
    // followingTime is up only while setTime runs, so limitTimeChanged does not count the change
    // as the user's.
    const QScopedValueRollback<bool> following(followingTime, true);
    field->setTime(time);
}

void ModifyShift::slotCusTetStartTimeChanged(const QTime &)
{
    // While loading, neither focus nor the OK button is touched.
    if (loadingForm)
        return;
    // A refused entry putting the earlier time back as the focus leaves
    // must not call the focus back.
    if (!typedEntryOpen(cusTetStart))
        cusTetStart->setFocus();
    m_ui->btOk->setEnabled(true);
}

void ModifyShift::slotCusTetEndTimeChanged(const QTime &)
{
    if (loadingForm)
        return;
    if (!typedEntryOpen(cusTetEnd))
        cusTetEnd->setFocus();
    m_ui->btOk->setEnabled(true);
}

void ModifyShift::slotCusTetMinTimeChanged(const QTime &)
{
    // OK is enabled even while loading; loadForm turns it off again afterwards.
    limitTimeChanged(cusTetMin, minWithoutEntry, minSetByUser);
    m_ui->btOk->setEnabled(true);
}

void ModifyShift::slotCusTetMaxTimeChanged(const QTime &)
{
    limitTimeChanged(cusTetMax, maxWithoutEntry, maxSetByUser);
    m_ui->btOk->setEnabled(true);
}

// A step or a section typed in Min or Max is the user's at once; a whole
// time typed counts when its entry ends, as a refused one puts the earlier
// time back.
void ModifyShift::limitTimeChanged(const CustomQTimeEdit *limit, QTime &withoutEntry, bool &setByUser)
{
    // While a time is still being typed, the decision waits for limitEntryEnded.
    if (typedEntryOpen(limit))
        return;
    if (!loadingForm && !followingTime)
        setByUser = true;
    // Changes by load and by follow also move the baseline, so limitEntryEnded compares against
    // them.
    withoutEntry = limit->time();
}

void ModifyShift::limitEntryEnded(const CustomQTimeEdit *limit, QTime &withoutEntry, bool &setByUser)
{
    // A refused entry puts back the earlier time, which equals withoutEntry and so does not count.
    if (limit->time() != withoutEntry)
        setByUser = true;
    withoutEntry = limit->time();
}

void ModifyShift::on_txtRoundTo_textChanged(const QString &text)
{
    // Setting round-down fires roundDownChanged, which sets round-up to round-to minus 0. The two
    // lines after it then put round-to's own text into round-up, so an empty round-to leaves
    // round-up empty.
    m_ui->txtRoundDownIn->setText(QStringLiteral("0"));
    m_ui->txtRoundDownOut->setText(QStringLiteral("0"));
    m_ui->txtRoundUpIn->setText(text);
    m_ui->txtRoundUpOut->setText(text);
}

void ModifyShift::on_txtRoundDownIn_textChanged(const QString &text)
{
    roundDownChanged(text, m_ui->txtRoundDownIn, m_ui->txtRoundUpIn);
}

void ModifyShift::on_txtRoundDownOut_textChanged(const QString &text)
{
    roundDownChanged(text, m_ui->txtRoundDownOut, m_ui->txtRoundUpOut);
}

// Round-down never goes above round-to; round-up is what is left of it.
void ModifyShift::roundDownChanged(const QString &text, QLineEdit *downField, QLineEdit *upField)
{
    const int roundTo = numberIn(m_ui->txtRoundTo);
    // An empty round-to counts as 0, which clamps round-down to 0. A round-to of 15 with 20 typed
    // gives round-down 15 and round-up 0.
    const int down = qMin(text.toInt(), roundTo);
    const QString downText = QString::number(down);
    // setText re-enters this slot through textChanged. The comparison ends that second call, and
    // it also normalises text such as "007" to "7".
    if (downField->text() != downText)
        downField->setText(downText);
    upField->setText(QString::number(roundTo - down));
}

void ModifyShift::slotClearError()
{
    m_message->clear();
}

// Success messages share the message line, shown as non-errors.
void ModifyShift::slotProcessSuccessMessage(const QString &message)
{
    showError(message, false);
}

void ModifyShift::showError(const QString &text, bool isError)
{
    m_message->show(text, isError);
}

void ModifyShift::keyReleaseEvent(QKeyEvent *event)
{
    // Return and Enter leave the buttons and the message as they are.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    m_message->blank();
    // Any other key release derives OK, the rules group and the default button from whether the
    // trimmed name is non-empty, even if nothing changed.
    const bool named = !m_ui->txtName->text().trimmed().isEmpty();
    m_ui->btOk->setEnabled(named);
    m_ui->groupRoundingRule->setEnabled(named);
    m_ui->btOk->setDefault(named);
    m_ui->btCancel->setDefault(!named);
}
