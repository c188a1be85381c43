#pragma once

#include <functional>

class QObject;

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
