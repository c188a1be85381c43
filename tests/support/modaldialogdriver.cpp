#include "modaldialogdriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScopeGuard>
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

void ModalDialogDriver::leaveAlone(QWidget *window)
{
    m_leftAlone.append(window);
}

void ModalDialogDriver::poll()
{
    // Each dialog is answered once while it is shown: a dialog still
    // closing, and one that is modal again after a dialog it opened has
    // closed, are left alone. One shown anew is a new dialog.
    m_answered.removeIf([](const QPointer<QWidget> &answered) { return !answered || !answered->isVisible(); });
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible() || m_answered.contains(dialog) || m_leftAlone.contains(dialog))
        return;
    m_answered.append(dialog);
    m_seenTitles.append(dialog->windowTitle());
    if (m_answers.isEmpty()) {
        m_unexpectedTitles.append(dialog->windowTitle());
        if (auto *asDialog = qobject_cast<QDialog *>(dialog))
            asDialog->reject();
        else
            dialog->close();
        return;
    }
    // A dialog kept by its owner may be opened anew before the next poll.
    dialog->installEventFilter(this);
    const Answer next = m_answers.takeFirst();
    ++m_answersRunning;
    const auto answered = qScopeGuard([this] { --m_answersRunning; });
    next(dialog);
}

bool ModalDialogDriver::eventFilter(QObject *watched, QEvent *event)
{
    // Shown again by the code under test, not hidden and shown within an
    // answer: a new dialog for the next answer.
    if (event->type() == QEvent::Show && !event->spontaneous() && m_answersRunning == 0)
        m_answered.removeIf([watched](const QPointer<QWidget> &answered) { return answered == watched; });
    return QObject::eventFilter(watched, event);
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
