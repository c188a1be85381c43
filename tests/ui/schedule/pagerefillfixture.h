#pragma once

#include <functional>

#include <QDate>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "assignmentfixture.h"
#include "modaldialogdriver.h"
#include "ui/schedule/assignmentdialog.h"

// What an assignment dialog opened from its page listed (sorted) and said
// after Apply Changes.
struct AssignedFromPage {
    QStringList listed;
    QString message;
    bool answered = false;
};

// Clicks the page's button that opens its assignment dialog, with a refill of
// the page queued as waiting input or a timer is while the dialog is built.
// In the dialog: E1 on Mondays from first to last, the row of table whose ID
// cell reads id, Apply Changes; then the dialog closes.
inline AssignedFromPage assignWithPageRefilledMeanwhile(QWidget *page, const std::function<void()> &refill,
                                                        const char *button, const char *table, QDate first,
                                                        QDate last, const QString &id)
{
    QTimer::singleShot(0, page, refill);
    ModalDialogDriver driver;
    AssignedFromPage seen;
    driver.answer([&](QWidget *shown) {
        auto *dialog = static_cast<AssignmentDialog *>(shown);
        auto *list = child<QTableView>(dialog, table);
        seen.listed = columnTexts(list, 1);
        seen.listed.sort();
        const ChoiceDriver choice{dialog};
        choice.setPeriod(first, last);
        choice.choose("select:E1");
        choice.setWeekdays("1");
        selectRows(list, {id});
        child<QPushButton>(dialog, "btApplyChanges")->click();
        QTest::qWaitFor([dialog] { return !dialog->isJobRunning(); }, 10000);
        seen.message = choice.message();
        dialog->reject();
    });
    child<QPushButton>(page, button)->click();
    seen.answered = driver.allAnswered();
    return seen;
}
