#include "ui/common/errorline.h"

#include <QLabel>

#include "ui/common/dialoginput.h"

// Wraps one error label with a single-shot timer that clears it: show restarts the delay and clear
// stops it.
ErrorLine::ErrorLine(QLabel *label, int clearAfterMs)
    : m_label(label)
{
    m_clearTimer.setSingleShot(true);
    m_clearTimer.setInterval(clearAfterMs);
    // The timer is the lambda's context, so the connection ends with the ErrorLine that owns it.
    QObject::connect(&m_clearTimer, &QTimer::timeout, &m_clearTimer, [this] { clear(); });
}

void ErrorLine::show(const QString &text)
{
    // QPointer turns null once the label is deleted, so a later call does nothing.
    if (!m_label)
        return;
    showErrorLine(m_label, text);
    if (m_clearTimer.interval() > 0)
        m_clearTimer.start();
}

void ErrorLine::clear()
{
    m_clearTimer.stop();
    if (m_label)
        clearErrorLine(m_label);
}
