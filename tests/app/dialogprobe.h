#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Reads and drives a dialog through the object names of its form, as a
// user meets it.
class DialogProbe
{
public:
    explicit DialogProbe(QDialog *dialog)
        : m_dialog(dialog)
    {
    }

    QLineEdit *edit(const char *name) const { return m_dialog->findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); }
    QLabel *errorLine() const { return m_dialog->findChild<QLabel *>(QStringLiteral("lblError")); }
    QString errorText() const { return errorLine()->text(); }

    // Types text into the named field, key by key, so every key release
    // reaches the dialog.
    void type(const char *name, const QString &text) const { QTest::keyClicks(edit(name), text); }
    void releaseKey(Qt::Key key) const { QTest::keyRelease(m_dialog, key); }

    // Still on screen and not accepted.
    bool isOpen() const { return m_dialog->isVisible() && m_dialog->result() != QDialog::Accepted; }

private:
    QDialog *m_dialog;
};
