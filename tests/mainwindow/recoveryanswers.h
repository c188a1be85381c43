#pragma once

#include <utility>

#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

#include "modaldialogdriver.h"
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
