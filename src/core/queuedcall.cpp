#include "core/queuedcall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#if defined(__SANITIZE_THREAD__)
#define KESTRAVION_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KESTRAVION_THREAD_SANITIZER 1
#endif
#endif

#ifdef KESTRAVION_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *addr);
extern "C" void __tsan_release(void *addr);
#endif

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
#ifdef KESTRAVION_THREAD_SANITIZER
        // Last: the event and this object are written before it.
        __tsan_release(this);
#endif
    }

    void post() { QCoreApplication::postEvent(this, m_event); }

protected:
    bool event(QEvent *event) override
    {
#ifdef KESTRAVION_THREAD_SANITIZER
        __tsan_acquire(this);
#endif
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
