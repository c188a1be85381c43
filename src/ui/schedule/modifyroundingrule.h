#pragma once

#include <vector>

#include <QDialog>
#include <QString>
#include <QTime>

#include "core/roundingrule.h"

class CustomQTimeEdit;
class MessageLine;

namespace Ui {
class ModifyRoundingRule;
}

// Adds or edits one rounding rule of a shift: its From, To and Rounded
// times, checked against the shift's registration window and the other
// rules of the same kind. Stores nothing; the shift editor reads the rule
// back with getRule after the dialog was accepted.
class ModifyRoundingRule : public QDialog
{
    Q_OBJECT

public:
    // rules: the rules of the same kind; editedIndex: the entry of rules
    // being edited, left out of the overlap test (-1 when adding). Rules not
    // stored yet all have ID 0, so the entry is named by its place.
    ModifyRoundingRule(QWidget *parent, const std::vector<RoundingRule> &rules, const RoundingRule &rule,
                       const QTime &minTime, const QTime &maxTime, const QString &title, bool isAddMode,
                       int editedIndex = -1);
    ~ModifyRoundingRule() override;

    RoundingRule getRule() const;

    // Checks the three times; on success writes them into the rule,
    // otherwise throws RetExcept with the failing check's code.
    void validateInput();

signals:
    void successMessage(QString message);

private slots:
    void on_btOk_clicked();
    void on_btCancel_clicked();
    void slotClearError();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showError(const QString &text);

    Ui::ModifyRoundingRule *m_ui;
    bool isAddMode;
    QTime minTime;
    QTime maxTime;
    int editedIndex;
    CustomQTimeEdit *cusTetFrom = nullptr;
    CustomQTimeEdit *cusTetTo = nullptr;
    CustomQTimeEdit *cusTetRounded = nullptr;
    MessageLine *m_message = nullptr;
    RoundingRule rule;
    std::vector<RoundingRule> rules;
};

// Makes one of the editors' time fields: the program locale, 28 to 30
// pixels high, with the calendar pop-up.
CustomQTimeEdit *createScheduleTimeEdit(QWidget *parent, const QString &objectName, const QTime &time);
