#pragma once

#include <vector>

#include <QDialog>
#include <QString>
#include <QTime>

#include "core/roundingrule.h"
#include "core/shift.h"

class CustomQTimeEdit;
class MessageLine;
class QLineEdit;
class QTableView;

namespace Ui {
class ModifyShift;
}

// Adds or edits a shift: its name, hours, registration window, break,
// block rounding and its check-in and check-out rounding rules. The rules
// live only here until OK saves the shift with them through ShiftManager.
// Failures show in the dialog's own message line; the dialog stays open.
class ModifyShift : public QDialog
{
    Q_OBJECT

public:
    // shift carries no rules; in edit mode the dialog loads them, and a
    // database failure while loading them leaves the constructor.
    ModifyShift(QWidget *parent, const QString &title, bool isAddMode, const Shift &shift);
    ~ModifyShift() override;

    // Checks the form in order; the first failure gives the focus to its
    // field and throws RetExcept. On success the form's values go into the
    // working shift.
    void validateInput();

    const std::vector<RoundingRule> &checkInRules() const { return inRules; }
    const std::vector<RoundingRule> &checkOutRules() const { return outRules; }
    // After a rejected exec: OK was refused because another program changed
    // the shift's rules since the editor loaded them.
    bool changedMeanwhile() const { return rulesChangedMeanwhile; }

signals:
    void successMessage(QString message);

private slots:
    void on_btOk_clicked();
    void on_btCancel_clicked();
    void slotCusTetStartEditingFinished();
    void slotCusTetEndEditingFinished();
    void slotCusTetStartTimeChanged(const QTime &time);
    void slotCusTetEndTimeChanged(const QTime &time);
    void slotCusTetMinTimeChanged(const QTime &time);
    void slotCusTetMaxTimeChanged(const QTime &time);
    void on_txtRoundTo_textChanged(const QString &text);
    void on_txtRoundDownIn_textChanged(const QString &text);
    void on_txtRoundDownOut_textChanged(const QString &text);
    void on_btAddInRule_clicked();
    void on_btAddOutRule_clicked();
    void on_btEditInRule_clicked();
    void on_btEditOutRule_clicked();
    void on_btDeleteInRule_clicked();
    void on_btDeleteOutRule_clicked();
    void slotClearError();
    void slotProcessSuccessMessage(const QString &message);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // The rule widgets of one kind: check-in (ShiftType 0) or check-out.
    struct RuleList {
        std::vector<RoundingRule> &rules;
        QTableView *table;
        int shiftType;
    };
    RuleList ruleList(int shiftType);

    void createTimeEdits();
    void loadForm();
    void checkNameExists();
    // False when the administrator declined the question.
    bool isTimeChanged();
    bool saveShift();
    void fillRuleTable(const RuleList &list);
    void updateRuleButtons();
    RoundingRule makeDefaultRule(int shiftType) const;
    void addRule(int shiftType);
    void editRule(int shiftType);
    void deleteRules(int shiftType);
    void startRuleChange();
    // Sets field to time for Min or Max following Start or End.
    void followTime(CustomQTimeEdit *field, const QTime &time);
    void limitTimeChanged(const CustomQTimeEdit *limit, QTime &withoutEntry, bool &setByUser);
    void limitEntryEnded(const CustomQTimeEdit *limit, QTime &withoutEntry, bool &setByUser);
    void roundDownChanged(const QString &text, QLineEdit *downField, QLineEdit *upField);
    void showError(const QString &text, bool isError);

    Ui::ModifyShift *m_ui;
    bool isAddMode;
    bool minAdjusted = false;
    bool maxAdjusted = false;
    // Min and Max follow Start and End when an entry there ends with a time
    // other than the one the field held after the previous entry (or the
    // load); passing readings while a time is typed are no such change.
    QTime startAfterLastEntry;
    QTime endAfterLastEntry;
    // A Min or Max the user set in this dialog never follows.
    bool minSetByUser = false;
    bool maxSetByUser = false;
    // Min and Max as the last change other than a typed entry left them.
    QTime minWithoutEntry;
    QTime maxWithoutEntry;
    bool followingTime = false;
    bool loadingForm = false;
    MessageLine *m_message = nullptr;
    std::vector<RoundingRule> inRules;
    std::vector<RoundingRule> outRules;
    // Both lists as loaded: the rows an edit may update or delete.
    std::vector<RoundingRule> loadedRules;
    bool rulesChangedMeanwhile = false;
    CustomQTimeEdit *cusTetStart = nullptr;
    CustomQTimeEdit *cusTetEnd = nullptr;
    CustomQTimeEdit *cusTetMin = nullptr;
    CustomQTimeEdit *cusTetMax = nullptr;
    // The shift as edited (without rules: they are added for each save, so
    // a second OK stores each rule once), and as it was passed in.
    Shift shift;
    const Shift unchangedShift;
};
