/*
 * Passes handover marks to the thread sanitizer's release and acquire hooks in instrumented
 * builds; otherwise both are empty functions.
 */
#include "core/threadhandover.h"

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

void markHandedOver(const void *data)
{
    // This release pairs with the receiver's acquire on the same address.
    __tsan_release(const_cast<void *>(data));
}

void takeHandedOver(const void *data)
{
    __tsan_acquire(const_cast<void *>(data));
}
#else
void markHandedOver(const void *)
{
}

void takeHandedOver(const void *)
{
}
#endif
