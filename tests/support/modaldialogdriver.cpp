#include "modaldialogdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

ModalDialogDriver::ModalDialogDriver(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalDialogDriver::poll);
    m_timer.start();
}

void ModalDialogDriver::answer(Answer answer)
{
    m_answers.append(std::move(answer));
}

void ModalDialogDriver::poll()
{
    QWidget *dialog = QApplication::activeModalWidget();
    // Each dialog is answered once; a dialog still closing is left alone.
    if (!dialog || dialog == m_current || !dialog->isVisible())
        return;
    m_current = dialog;
    m_seenTitles.append(dialog->windowTitle());
    if (m_answers.isEmpty()) {
        m_unexpectedTitles.append(dialog->windowTitle());
        if (auto *asDialog = qobject_cast<QDialog *>(dialog))
            asDialog->reject();
        else
            dialog->close();
        return;
    }
    const Answer next = m_answers.takeFirst();
    next(dialog);
}

QAbstractButton *ModalDialogDriver::findButton(QWidget *dialog, const QString &text)
{
    const auto buttons = dialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void ModalDialogDriver::clickButton(QWidget *dialog, const QString &text)
{
    QAbstractButton *button = findButton(dialog, text);
    QVERIFY2(button, qPrintable(QStringLiteral("no button \"%1\" in \"%2\"").arg(text, dialog->windowTitle())));
    button->click();
}
