/*
 * Shows one message at a time in a label and hides it when a single-shot timer runs out. show
 * restarts the timer, so only the last message's five seconds count. The label is held through a
 * QPointer, so each method returns early once the label is gone.
 */
#include "ui/schedule/messageline.h"

#include <QLabel>

namespace {

// The time a message stays visible, in milliseconds.
const int displayMs = 5000;

} // namespace

MessageLine::MessageLine(QLabel *label, QObject *parent)
    : QObject(parent)
    , m_label(label)
{
    // Single shot: each message hides once, and only a new show starts the timer again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &MessageLine::clear);
}

void MessageLine::hideKeepingRoom()
{
    if (!m_label)
        return;
    QSizePolicy policy = m_label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_label->setSizePolicy(policy);
    m_label->hide();
}

void MessageLine::show(const QString &text, bool isError)
{
    // The timer is stopped before the label check, so a stale timeout cannot clear a newer
    // message.
    m_timer.stop();
    if (!m_label)
        return;
    m_label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); background-color:")
                           + (isError ? QStringLiteral("#a32a2a") : QStringLiteral("green"))
                           + QStringLiteral(";border-image: none; padding-left:6px; padding-right:6px;"));
    m_label->setText(text);
    m_label->show();
    m_timer.start(displayMs);
}

void MessageLine::clear()
{
    m_timer.stop();
    if (!m_label)
        return;
    m_label->hide();
    m_label->clear();
    // Unlike blank, clear also hides the label.
    m_label->setStyleSheet(QStringLiteral("border-image:none;background-color:none;"));
}

void MessageLine::blank()
{
    if (!m_label)
        return;
    m_label->clear();
    m_label->setStyleSheet(QStringLiteral("border-image: none;\nbackground-color:none;"));
}
