#include "core/eventpump.h"

#include <QCoreApplication>
#include <QThread>

EventPump::EventPump(int intervalMs)
    : m_intervalMs(intervalMs)
{
    m_sinceLast.start();
}

bool EventPump::processEvents()
{
    // Only the GUI thread has a window to keep alive. On a server connection
    // thread, pumping would run that connection's own handlers in the middle
    // of the call.
    const QCoreApplication *app = QCoreApplication::instance();
    if (m_sinceLast.elapsed() < m_intervalMs || !app || QThread::currentThread() != app->thread())
        return false;
    QCoreApplication::processEvents();
    m_sinceLast.restart();
    return true;
}
