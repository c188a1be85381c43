#pragma once

#include <cstdint>
#include <memory>

#include <QByteArray>

// One buffer of a message body. A chunk is made for the bytes it first
// receives plus room for more, so a run of small values fills one chunk.
//
// A shared chunk holds bytes that other messages and connections hold too
// (an encoded photo sent to every station): it is full from the start, is
// never written, and its copies share the bytes instead of copying them.
struct MessageChunk
{
    static constexpr std::int32_t room = 128;

    explicit MessageChunk(std::int32_t capacity);
    explicit MessageChunk(const QByteArray &sharedBytes);

    std::int32_t freeSpace() const { return capacity - size; }
    std::int32_t unread() const { return size - readPos; }
    bool isShared() const { return !data; }
    const char *bytes() const { return data ? data.get() : shared.constData(); }

    std::int32_t capacity;
    std::int32_t size = 0;    // bytes filled
    std::int32_t readPos = 0; // bytes already read
    std::unique_ptr<char[]> data;
    QByteArray shared;
};
