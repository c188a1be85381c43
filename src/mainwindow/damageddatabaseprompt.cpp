#include "mainwindow/damageddatabaseprompt.h"

#include <exception>
#include <mutex>
#include <string>

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include "app/restorethread.h"
#include "core/errorhelper.h"
#include "core/resultcode.h"
#include "core/retexcept.h"
#include "core/settings.h"
#include "mainwindow/firstrunpassword.h"
#include "mainwindow/quitprocess.h"
#include "resources/iconpath.h"
#include "storage/databasefiles.h"
#include "storage/databaseopening.h"
#include "ui/common/buttonstyle.h"
#include "ui/common/filedialogs.h"
#include "ui/common/messagebox.h"
#include "ui/common/scopeguards.h"

namespace {

enum class Recovery { Restore, Change, Quit };

QString promptText(const char *source)
{
    return QCoreApplication::translate("DamagedDatabasePrompt", source);
}

QPushButton *addChoice(QMessageBox &box, const QString &caption, QMessageBox::ButtonRole role)
{
    QPushButton *button = box.addButton(caption, role);
    button->setStyleSheet(QLatin1String(blueButtonStyleSheet));
    return button;
}

// failure: what went wrong, the refused file first, then a choice that
// failed in turn.
Recovery askRecovery(QWidget *parent, const QString &title, const QString &failure)
{
    QMessageBox box(QMessageBox::Critical, title,
                    failure + QStringLiteral("\n\n")
                        + promptText("Kestravion has not written to it. You can restore the database from a "
                                     "backup, change to another database file, or quit."),
                    QMessageBox::NoButton, nullptr);
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowIcon(QIcon(iconPath("Brimost.png")));
    box.setStyleSheet(QLatin1String(messageBoxBackgroundStyleSheet));
    QPushButton *restore = addChoice(box, promptText("&Restore from Backup..."), QMessageBox::AcceptRole);
    QPushButton *change = addChoice(box, promptText("&Change Database..."), QMessageBox::AcceptRole);
    QPushButton *quit = addChoice(box, promptText("&Quit"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(quit);
    box.show();
    if (parent && parent->isVisible())
        placeOverParent(parent, &box);
    box.exec();
    if (box.clickedButton() == restore)
        return Recovery::Restore;
    if (box.clickedButton() == change)
        return Recovery::Change;
    return Recovery::Quit;
}

QString chooseDatabaseFile(QWidget *parent, const QString &caption, const std::string &nearPath)
{
    return chooseOpenFileName(parent, caption, QFileInfo(QString::fromStdString(nearPath)).absolutePath(),
                              promptText("Database Files (*.sqlite);;All Files (*)"));
}

// The backup takes the refused file's place, and the program opens it
// there. The backup's own administrator password comes with it: the one in
// the refused file cannot be trusted.
void restoreFromBackup(const std::string &damagedPath, const QString &backup)
{
    try {
        replaceDamagedDatabase(damagedPath, backup.toUtf8().toStdString());
    } catch (const UnusableDatabase &) {
        throw;
    } catch (const RetExcept &refused) {
        // Told as the restore of the menu tells it: 261 says why it may be.
        throwRuntimeError(restoreFailureText(refused.getCode()));
    }
    openDatabase(damagedPath);
}

// The chosen file becomes the database, and the settings name it from now on.
void changeTo(const QString &chosen)
{
    const std::string path = chosen.toUtf8().toStdString();
    openDatabase(path);
    std::lock_guard lock(settingsMutex());
    const std::string configured = databaseFullPath;
    databaseFullPath = path;
    const QString failure = saveAppSettings();
    if (!failure.isEmpty()) {
        // The next start would open the old file again: the offer stands.
        databaseFullPath = configured;
        throwRuntimeError(failure);
    }
}

QString refusalTitle(const UnusableDatabase &refusal)
{
    return refusal.getCode() == VKR_DB_CORRUPTED ? promptText("Damaged Database") : promptText("Unsupported Database");
}

} // namespace

void recoverFromDamagedDatabase(QWidget *parent, const UnusableDatabase &damage, const QString &note)
{
    QString title = refusalTitle(damage);
    QString failure = QString::fromUtf8(damage.what());
    for (;;) {
        const Recovery choice =
            askRecovery(parent, title, note.isEmpty() ? failure : failure + QStringLiteral("\n\n") + note);
        if (choice == Recovery::Quit)
            quitProcess(1);
        const QString chosen =
            choice == Recovery::Restore
                ? chooseDatabaseFile(parent, promptText("Restore Database Kestravion"), damage.path())
                : chooseDatabaseFile(parent, promptText("Change Database"), damage.path());
        if (chosen.isEmpty())
            continue;
        try {
            // The checks read the whole file, and a restore may wait for
            // another program's lock.
            const OverrideCursorGuard waiting(Qt::WaitCursor);
            if (choice == Recovery::Restore)
                restoreFromBackup(damage.path(), chosen);
            else
                changeTo(chosen);
        } catch (const UnusableDatabase &refused) {
            // The offer stands, titled after the file it now names.
            title = refusalTitle(refused);
            failure = QString::fromUtf8(refused.what());
            continue;
        } catch (const std::exception &refused) {
            // The offer stands; the box says why this choice failed.
            failure = QString::fromUtf8(refused.what());
            continue;
        }
        // The file now in use may hold no administrator password (a copy of
        // the installed database): it is asked for as at any start, before
        // anything asks for it.
        askFirstRunPasswordIfUnset();
        return;
    }
}
