#pragma once

#include <functional>

#include <QObject>

class QThread;

// Runs call on the thread of receiver, from that thread's event loop, as
// QMetaObject::invokeMethod(receiver, call, Qt::QueuedConnection) does. The
// call is dropped when the receiver is gone by then.
//
// Qt hands a queued call to the other thread through locks the thread
// sanitizer cannot see (Qt is not built with it), and a functor's storage
// is made on the calling thread and freed on the receiving one. Here the
// hand-over is marked for the sanitizer, so that everything the caller did
// before is ordered before the call, and a sanitizer run still reports the
// races around it. Use it wherever a call crosses to another thread.
void queueCall(QObject *receiver, std::function<void()> call);

// Deletes thread on its own thread affinity once its run has finished, as
// connecting finished() to deleteLater() does; the end of the run, up to the
// signal, is handed over through queueCall.
void deleteWhenFinished(QThread *thread);

// Connects signal of sender to slot of receiver, which lives on another
// thread, as a queued connection does, but through queueCall: the signal's
// arguments are copied on the emitting thread, into the call.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connectQueued(const Sender *sender, Signal signal, Receiver *receiver, Slot slot)
{
    return QObject::connect(
        sender, signal, receiver,
        [receiver, slot](const auto &...args) {
            queueCall(receiver, [receiver, slot, args...] { (receiver->*slot)(args...); });
        },
        Qt::DirectConnection);
}
