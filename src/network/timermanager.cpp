/*
 * Each request gets its own single-shot precise timer. setRequest keeps the request's fields,
 * start arms the timer, and when it fires slotTimeOut emits connectTimeout with the kept
 * reference.
 */
#include "network/timermanager.h"

#include "network/trackermessage.h"

TimerManager::TimerManager(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the server gets its full time.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TimerManager::slotTimeOut);
}

TimerManager::~TimerManager()
{
    m_timer.stop();
}

void TimerManager::setInterval(int msec)
{
    m_timer.setInterval(msec);
}

void TimerManager::start()
{
    // Starting an active timer again begins the full interval anew.
    m_timer.start();
}

void TimerManager::stop()
{
    m_timer.stop();
}

void TimerManager::setRequest(const TrackerMessage &request)
{
    m_type = request.type;
    m_reference = request.reference;
    m_sequence = request.sequence;
}

void TimerManager::slotTimeOut()
{
    emit connectTimeout(m_reference);
}
