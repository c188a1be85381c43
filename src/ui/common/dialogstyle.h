#pragma once

#include <QString>

class QDialog;

// The frame buttons a dialog offers besides close.
enum class DialogFrame {
    MinimizeMaximize, // every dialog but the administrator login
    MinimizeOnly,     // the administrator login
};

// "#<objectName>{border-image: url(<background picture>);}": the shared
// dialog background, bound to one object so child widgets keep their own.
QString dialogBackgroundStyleSheet(const QString &objectName);

// Gives a dialog the program's look: the dialog window flags with the
// frame's buttons, and the background picture and blue buttons placed in
// front of the dialog's own style sheet, so rules of its form still win.
// Call after setupUi, once the object name is set.
void applyDialogStyle(QDialog *dialog, DialogFrame frame = DialogFrame::MinimizeMaximize);
