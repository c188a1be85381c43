#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/retexcept.h"
#include "network/trackermessage.h"

// A list on the wire: an int32 element count, then each element as its
// writer puts it.
template <class T, class Writer>
void writeVector(TrackerMessage &message, const std::vector<T> &items, Writer writeItem)
{
    if (items.size() > size_t(std::numeric_limits<std::int32_t>::max()))
        throw RetExcept(1);
    const auto count = std::int32_t(items.size());
    message.writeInt32(&count);
    for (const T &item : items)
        writeItem(message, item);
}

// For writers that load into the record before they write it (Employee):
// the loads stay with the caller's records instead of being copied.
template <class T, class Writer>
void writeVector(TrackerMessage &message, std::vector<T> &items, Writer writeItem)
{
    if (items.size() > size_t(std::numeric_limits<std::int32_t>::max()))
        throw RetExcept(1);
    const auto count = std::int32_t(items.size());
    message.writeInt32(&count);
    for (T &item : items)
        writeItem(message, item);
}

// Appends the elements of a list to items. Every element takes at least one
// byte on the wire, so a count above the unread bytes is refused (code 7)
// before anything is made for it. Elements are moved in: copying an
// Employee would reload its templates.
template <class T, class Reader>
void readVector(TrackerMessage &message, std::vector<T> &items, Reader readItem)
{
    std::int32_t count;
    message.readInt32(&count);
    if (count < 0 || count > message.unreadSize())
        throw RetExcept(MESSAGE_READ_FAILED);
    for (std::int32_t i = 0; i < count; ++i) {
        T item;
        readItem(message, item);
        items.push_back(std::move(item));
    }
}
