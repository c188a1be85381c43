#include "core/recordloads.h"

#include <atomic>

namespace {
// Records are copied on several threads (GUI, connection workers, queued
// signals), so the pointer itself is read atomically.
std::atomic<RecordLoads *> installedLoads{nullptr};
}

void setRecordLoads(RecordLoads *loads)
{
    installedLoads.store(loads, std::memory_order_release);
}

RecordLoads *recordLoads()
{
    return installedLoads.load(std::memory_order_acquire);
}
