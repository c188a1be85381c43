#pragma once

#include <functional>

#include <QString>

class QWidget;

// Every file chooser of the program goes through these two calls, so a test
// can answer them without a window. The product uses Qt's own dialogs with
// default options (the save dialog asks before it names an existing file).

using FileDialogFunction = std::function<QString(QWidget *parent, const QString &caption,
                                                 const QString &proposedFile, const QString &filter)>;

// The chosen file, or an empty text when the user cancelled.
QString chooseOpenFileName(QWidget *parent, const QString &caption, const QString &proposedFile,
                           const QString &filter);
QString chooseSaveFileName(QWidget *parent, const QString &caption, const QString &proposedFile,
                           const QString &filter);

// Replaces the dialogs; an empty function puts Qt's dialogs back.
void setOpenFileDialog(FileDialogFunction dialog);
void setSaveFileDialog(FileDialogFunction dialog);
