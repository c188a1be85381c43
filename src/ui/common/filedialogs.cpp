/*
 * Routes open and save file choices through two replaceable functions, each held in its own
 * function-local static. When one is empty, the matching QFileDialog static call runs with the
 * same four arguments.
 */
#include "ui/common/filedialogs.h"

#include <QFileDialog>

namespace {

FileDialogFunction &openFileDialog()
{
    static FileDialogFunction dialog;
    return dialog;
}

FileDialogFunction &saveFileDialog()
{
    static FileDialogFunction dialog;
    return dialog;
}

} // namespace

QString chooseOpenFileName(QWidget *parent, const QString &caption, const QString &proposedFile,
                           const QString &filter)
{
    // The two seams are separate, so a test may replace one and leave the other to Qt.
    if (openFileDialog())
        return openFileDialog()(parent, caption, proposedFile, filter);
    return QFileDialog::getOpenFileName(parent, caption, proposedFile, filter);
}

QString chooseSaveFileName(QWidget *parent, const QString &caption, const QString &proposedFile,
                           const QString &filter)
{
    if (saveFileDialog())
        return saveFileDialog()(parent, caption, proposedFile, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposedFile, filter);
}

void setOpenFileDialog(FileDialogFunction dialog)
{
    // Moving in an empty function makes the check above false again.
    openFileDialog() = std::move(dialog);
}

void setSaveFileDialog(FileDialogFunction dialog)
{
    saveFileDialog() = std::move(dialog);
}
