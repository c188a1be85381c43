/*
 * Builds the shared background style sheet for one object name and applies it, with the dialog
 * window flags, to a dialog.
 */
#include "ui/common/dialogstyle.h"

#include <QDialog>

#include "resources/iconpath.h"
#include "ui/common/buttonstyle.h"

QString dialogBackgroundStyleSheet(const QString &objectName)
{
    return QStringLiteral("#%1{border-image: url(%2);}").arg(objectName, iconPath("bg_set_pass.png"));
}

void applyDialogStyle(QDialog *dialog, DialogFrame frame)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowMinimizeButtonHint;
    if (frame == DialogFrame::MinimizeMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    dialog->setWindowFlags(flags);
    // The shared rules come first, so for the same selector the dialog's own later rules win.
    dialog->setStyleSheet(dialogBackgroundStyleSheet(dialog->objectName()) + QLatin1String(blueButtonStyleSheet)
                          + dialog->styleSheet());
}
