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
    }

    // The event that carries this call; the event queue owns it once posted.
    QEvent *carrier() const { return m_event; }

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
    QEvent *m_event;
};

} // namespace

void queueCall(QObject *receiver, std::function<void()> call)
{
    auto *queued = new QueuedCall(receiver, std::move(call));
    QEvent *event = queued->carrier();
    // After every write and read of the call here; only the two pointers
    // are passed on.
    markHandedOver(queued);
    QCoreApplication::postEvent(queued, event);
}

void deleteWhenFinished(QThread *thread)
{
    // Direct: the hand-over is marked on the finishing thread itself, as
    // its last step, for a destructor that waits for the run's end
    // (takeHandedOver there). The queued delete may run on its own thread
    // before queueCall returns and free this lambda with the thread, so
    // nothing of the lambda is read after queueCall: the mark names the
    // thread by a copy on this stack and reads nothing of it.
    QObject::connect(
        thread, &QThread::finished, thread,
        [thread] {
            const void *const finishedThread = thread;
            queueCall(thread, [thread] { delete thread; });
            markHandedOver(finishedThread);
        },
        Qt::DirectConnection);
}
