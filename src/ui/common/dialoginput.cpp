/*
 * Input helpers the dialogs share: they style and clear the error label, tie the OK button's
 * enabled and default states together, and forward key releases from fields to the dialog.
 * KeyReleaseRelay is parented to the dialog, so one relay serves all its fields and is deleted
 * with it.
 */
#include "ui/common/dialoginput.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class KeyReleaseRelay : public QObject
{
public:
    explicit KeyReleaseRelay(QDialog *dialog)
        : QObject(dialog)
        , m_dialog(dialog)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The same event object goes to the dialog, and the filter still lets it through, so the
        // field handles it afterwards.
        if (event->type() == QEvent::KeyRelease)
            QCoreApplication::sendEvent(m_dialog, event);
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog *m_dialog;
};

} // namespace

const char *const errorLineStyleSheet =
    "color: rgb(255, 255, 255);background-color:#a32a2a;border-image: none;";
const char *const clearedErrorLineStyleSheet = "border-image:none;background-color:none;";

void showErrorLine(QLabel *label, const QString &text)
{
    // Style is set before the text and visibility, so the label never appears in its old look.
    label->setStyleSheet(QString::fromLatin1(errorLineStyleSheet));
    label->setText(text);
    label->setVisible(true);
}

void clearErrorLine(QLabel *label)
{
    // Only text and colour go; the label is not hidden, so the layout does not shift.
    label->clear();
    label->setStyleSheet(QString::fromLatin1(clearedErrorLineStyleSheet));
}

void setOkButtonEnabled(QPushButton *ok, bool enabled, QPushButton *cancel)
{
    ok->setEnabled(enabled);
    // Default follows enabled, so Enter never lands on a disabled OK; with a cancel button, Cancel
    // takes Enter instead.
    ok->setDefault(enabled);
    if (cancel)
        cancel->setDefault(!enabled);
}

void relayFieldKeyReleases(QDialog *dialog)
{
    auto *relay = new KeyReleaseRelay(dialog);
    // findChildren runs now, so fields created after this call get no relay.
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
        edit->installEventFilter(relay);
    for (QComboBox *combo : dialog->findChildren<QComboBox *>())
        combo->installEventFilter(relay);
    // A spin box or time edit hands its keys to its inner line edit
    // directly, past any filter there: its own releases are the ones to see.
    for (QAbstractSpinBox *spinBox : dialog->findChildren<QAbstractSpinBox *>())
        spinBox->installEventFilter(relay);
}
