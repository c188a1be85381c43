#include "core/queuedcall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

#include "core/threadhandover.h"

namespace {

// Carries one call to the receiver's thread as a posted event of its own,
// and deletes itself there.
class QueuedCall final : public QObject
{
public:
    QueuedCall(QObject *receiver, std::function<void()> call)
        : m_receiver(receiver), m_call(std::move(call)), m_event(new QEvent(QEvent::User))
    {
        moveToThread(receiver->thread());
        // Last: the event and this object are written before it.
        markHandedOver(this);
    }

    void post() { QCoreApplication::postEvent(this, m_event); }

protected:
    bool event(QEvent *event) override
    {
        takeHandedOver(this);
        if (event != m_event)
            return QObject::event(event);
        if (m_receiver)
            m_call();
        deleteLater();
        return true;
    }

private:
    QPointer<QObject> m_receiver;
    std::function<void()> m_call;
    QEvent *m_event; // owned by the event queue once posted
};

} // namespace

void queueCall(QObject *receiver, std::function<void()> call)
{
    (new QueuedCall(receiver, std::move(call)))->post();
}

void deleteWhenFinished(QThread *thread)
{
    // Direct: the hand-over is marked on the finishing thread itself.
    QObject::connect(
        thread, &QThread::finished, thread, [thread] { queueCall(thread, [thread] { delete thread; }); },
        Qt::DirectConnection);
}
