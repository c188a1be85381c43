#include "core/eventpump.h"

#include <QCoreApplication>

EventPump::EventPump(int intervalMs)
    : m_intervalMs(intervalMs)
{
    m_sinceLast.start();
}

bool EventPump::processEvents()
{
    if (m_sinceLast.elapsed() < m_intervalMs || !QCoreApplication::instance())
        return false;
    QCoreApplication::processEvents();
    m_sinceLast.restart();
    return true;
}
