/*
 * Turns the clock-change question of the hand-entry dialogs into one of three answers, and asks
 * only when it is needed.
 */
#include "ui/events/clockchangequestion.h"

#include <QMessageBox>

#include "core/clockguard.h"
#include "ui/common/messagebox.h"

ClockChangeAnswer askAboutClockChange(QWidget *parent, bool alreadyAccepted, const QString &title,
                                      const QString &text)
{
    // No box is shown here, and NotAsked lets the caller go on as it was.
    if (alreadyAccepted || !isClockChangeFlagged())
        return ClockChangeAnswer::NotAsked;
    return showQuestionBox(parent, title, text, false, QMessageBox::No) ? ClockChangeAnswer::Yes
                                                                         : ClockChangeAnswer::No;
}
