#pragma once

#include <utility>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

#include "modaldialogdriver.h"
#include "screenshot.h"
#include "ui/common/filedialogs.h"

// Answers for the offer a damaged database file brings at start: the
// recovery box and its file choosers.

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the damaged-database box with the button captioned choice, after
// noting its text.
inline ModalDialogDriver::Answer choose(const QString &choice, QStringList *texts)
{
    return [choice, texts](QWidget *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        texts->append(box->windowTitle() + QStringLiteral(": ") + box->text());
        ModalDialogDriver::clickButton(dialog, choice);
    };
}

// Answers every file chooser with the files given, in turn.
class ChosenFiles
{
public:
    explicit ChosenFiles(QStringList files)
        : m_files(std::move(files))
    {
        setOpenFileDialog([this](QWidget *, const QString &caption, const QString &, const QString &) {
            captions.append(caption);
            return m_files.isEmpty() ? QString() : m_files.takeFirst();
        });
    }
    ~ChosenFiles() { setOpenFileDialog({}); }
    QStringList captions;

private:
    QStringList m_files;
};

const QString recoveryOffer = QStringLiteral("\n\nKestravion has not written to it. You can restore the database "
                                             "from a backup, change to another database file, or quit.");

// Types text as the window system sends keys: to the focused field of the
// dialog once it is active, which must be the field named. False, with
// nothing typed, when the focus is elsewhere.
inline bool typeIntoFocus(QWidget *dialog, const char *field, const QString &text)
{
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return false;
    QWidget *focused = QApplication::focusWidget();
    if (!focused || focused->objectName() != QLatin1String(field))
        return false;
    QTest::keyClicks(focused, text);
    return true;
}

// Answers the time confirmation as the administrator does: the password
// typed into the focused field, then Enter, after noting the title. A
// dialog that stays open has its error line noted and is left by Exit.
inline ModalDialogDriver::Answer confirmTimeWith(QStringList *texts, const QString &password)
{
    return [texts, password](QWidget *dialog) {
        texts->append(dialog->windowTitle());
        if (typeIntoFocus(dialog, "txtPass", password))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            texts->append(QStringLiteral("the password field has no focus"));
        if (dialog->isVisible()) {
            texts->append(QStringLiteral("still open: ")
                          + dialog->findChild<QLabel *>(QStringLiteral("lblError"))->text());
            ModalDialogDriver::clickButton(dialog, QStringLiteral("&Exit"));
        }
    };
}

// What the first-run dialog is answered with after a recovery.
constexpr const char *firstRunPassword = "n3wpass1";

// Answers the dialogs that follow the offer at start as the administrator
// does, by their titles, after noting the title: the first-run dialog gets
// firstRunPassword twice, the time confirmation password. A confirmation
// that stays open notes its error line and is left by Exit.
inline ModalDialogDriver::Answer answerStartDialog(QStringList *texts, const QString &password)
{
    return [texts, password](QWidget *dialog) {
        texts->append(dialog->windowTitle());
        const auto type = [dialog](const char *field, const QString &text) {
            auto *edit = dialog->findChild<QLineEdit *>(QLatin1String(field));
            QVERIFY2(edit, field);
            QTest::keyClicks(edit, text);
        };
        if (dialog->windowTitle() == QLatin1String("Set Administrator Password")) {
            type("txtPass", QString::fromLatin1(firstRunPassword));
            type("txtRetypePass", QString::fromLatin1(firstRunPassword));
            ModalDialogDriver::clickButton(dialog, QStringLiteral("&OK"));
            return;
        }
        type("txtPass", password);
        saveScreenshot(dialog, QStringLiteral("damaged-database-confirmation-%1").arg(texts->size()));
        ModalDialogDriver::clickButton(dialog, QStringLiteral("&Confirm"));
        if (dialog->isVisible()) {
            texts->append(QStringLiteral("still open: ")
                          + dialog->findChild<QLabel *>(QStringLiteral("lblError"))->text());
            ModalDialogDriver::clickButton(dialog, QStringLiteral("&Exit"));
        }
    };
}
