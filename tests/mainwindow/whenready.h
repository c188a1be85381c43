#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "modaldialogdriver.h"

// Right after a station's start its window may be disabled for a moment (the
// splash while the employee tree is rebuilt), and a dialog above it with it;
// typed keys would be lost. The answer waits for that from the event loop:
// a nested wait here would run below the disabling scope and hold it open.
// Each try is 10 ms apart; after the last one the answer goes ahead anyway.
inline void answerWhenReady(const QPointer<QWidget> &dialog, const ModalDialogDriver::Answer &answer, int triesLeft)
{
    if (!dialog)
        return;
    if ((dialog->isEnabled() && dialog->isActiveWindow()) || triesLeft <= 0) {
        answer(dialog);
        return;
    }
    QTimer::singleShot(10, dialog, [dialog, answer, triesLeft] { answerWhenReady(dialog, answer, triesLeft - 1); });
}

// The answer given once the dialog can take it (see answerWhenReady).
inline ModalDialogDriver::Answer whenReady(const ModalDialogDriver::Answer &answer)
{
    return [answer](QWidget *dialog) { answerWhenReady(dialog, answer, 6000); };
}
