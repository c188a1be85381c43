/*
 * Edits the three times of one rounding rule in time fields built in code, and keeps the result in
 * the rule member for getRule. The constructor places the fields in the registration grid, sets
 * their tab order and gives the first one focus. On OK, validateInput checks the times with
 * checkRoundingRuleTimes against minTime and maxTime and the other rules, and writes the rule only
 * when the check returns VKR_OK. A failure shows in the message line and keeps the dialog open.
 * Nothing is stored here.
 */
#include "ui/schedule/modifyroundingrule.h"

#include <exception>

#include <QKeyEvent>

#include "core/resultcode.h"
#include "core/retexcept.h"
#include "ui/common/customqtimeedit.h"
#include "ui/common/dialoginput.h"
#include "ui/common/dialogstyle.h"
#include "ui/common/formteardown.h"
#include "ui/common/programlocale.h"
#include "ui/common/typedtimeinput.h"
#include "ui/schedule/messageline.h"
#include "ui/schedule/rulechecks.h"
#include "ui/schedule/todaytm.h"

#include "ui_modifyroundingrule.h"

// The new field is a child of parent, which owns it; the caller places it in a layout.
CustomQTimeEdit *createScheduleTimeEdit(QWidget *parent, const QString &objectName, const QTime &time)
{
    auto *edit = new CustomQTimeEdit(parent);
    edit->setObjectName(objectName);
    edit->setLocale(programLocale());
    edit->setMinimumHeight(28);
    edit->setMaximumHeight(30);
    edit->setCalendarPopup(true);
    edit->setStyleSheet(QStringLiteral("border-image:none; "));
    edit->setTime(time);
    return edit;
}

ModifyRoundingRule::ModifyRoundingRule(QWidget *parent, const std::vector<RoundingRule> &rules,
                                       const RoundingRule &rule, const QTime &minTime, const QTime &maxTime,
                                       const QString &title, bool isAddMode, int editedIndex)
    : QDialog(parent)
    , m_ui(new Ui::ModifyRoundingRule)
    , isAddMode(isAddMode)
    , minTime(minTime)
    , maxTime(maxTime)
    , editedIndex(isAddMode ? -1 : editedIndex)
    , rule(rule)
    , rules(rules)
{
    m_ui->setupUi(this);
    applyDialogStyle(this);
    setWindowTitle(title);

    cusTetFrom = createScheduleTimeEdit(this, QStringLiteral("cusTetFrom"), tmTimeOfDay(rule.FromTime));
    cusTetTo = createScheduleTimeEdit(this, QStringLiteral("cusTetTo"), tmTimeOfDay(rule.ToTime));
    cusTetRounded = createScheduleTimeEdit(this, QStringLiteral("cusTetRounded"), tmTimeOfDay(rule.Rounded));
    // From, To and Rounded go into column 1 of rows 0, 1 and 2.
    m_ui->gridRegistration->addWidget(cusTetFrom, 0, 1);
    m_ui->gridRegistration->addWidget(cusTetTo, 1, 1);
    m_ui->gridRegistration->addWidget(cusTetRounded, 2, 1);
    setTabOrder(cusTetFrom, cusTetTo);
    setTabOrder(cusTetTo, cusTetRounded);
    // The tab order runs through the three times and then to Cancel.
    setTabOrder(cusTetRounded, m_ui->btCancel);
    // The fields are made after the buttons, which would otherwise take the
    // first focus: a time typed at once must go into the first field.
    cusTetFrom->setFocus();
    relayFieldKeyReleases(this);

    m_message = new MessageLine(m_ui->lblError, this);
    // A message wraps to two lines in this narrow dialog: the line keeps
    // that room from the start, so the times do not move up when one shows.
    m_ui->lblError->setMinimumHeight(m_ui->lblError->maximumHeight());
    m_message->hideKeepingRoom();
    // An edit starts with OK disabled until a key is released in the dialog; an add can be
    // confirmed at once.
    if (!isAddMode)
        m_ui->btOk->setEnabled(false);
    m_ui->btCancel->setDefault(true);
    resize(300, 150);
    // ShiftType 1 titles the group Registration Out; any other value gives Registration In.
    m_ui->groupRegistration->setTitle(rule.ShiftType == 1 ? tr("Registration Out") : tr("Registration In"));
}

ModifyRoundingRule::~ModifyRoundingRule()
{
    detachFormFrom(this);
    delete m_ui;
}

RoundingRule ModifyRoundingRule::getRule() const
{
    return rule;
}

void ModifyRoundingRule::validateInput()
{
    const QTime from = cusTetFrom->time();
    const QTime to = cusTetTo->time();
    const QTime rounded = cusTetRounded->time();
    // editedIndex keeps the rule being edited out of the overlap test against its own old times.
    const unsigned code = checkRoundingRuleTimes(from, to, rounded, minTime, maxTime, rules, editedIndex);
    if (code != VKR_OK)
        throw RetExcept(code);
    // The rule is written only after every check has passed, so a refusal leaves getRule as it
    // was.
    rule.FromTime = qTimeToTodayTm(from);
    rule.ToTime = qTimeToTodayTm(to);
    rule.Rounded = qTimeToTodayTm(rounded);
}

void ModifyRoundingRule::on_btOk_clicked()
{
    if (!typedTimesAccepted(this))
        return;
    try {
        validateInput();
        // The dialog is accepted before the success message is sent.
        accept();
        emit successMessage(isAddMode ? tr("Rounding rule was added successfully.")
                                      : tr("Rounding rule was updated successfully."));
    } catch (const std::exception &e) {
        // Any failure, including the check's RetExcept, shows as an error in the message line.
        showError(tr(e.what()));
    }
}

void ModifyRoundingRule::on_btCancel_clicked()
{
    reject();
}

void ModifyRoundingRule::slotClearError()
{
    m_message->clear();
}

void ModifyRoundingRule::showError(const QString &text)
{
    m_message->show(text, true);
}

void ModifyRoundingRule::keyReleaseEvent(QKeyEvent *event)
{
    // Return and Enter already pressed the default button and leave the message in place.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    m_message->blank();
    // Any other key release enables OK and makes it the default, whether or not a time changed.
    m_ui->btOk->setEnabled(true);
    m_ui->btOk->setDefault(true);
}
