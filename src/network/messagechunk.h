#pragma once

#include <cstdint>
#include <memory>

// One buffer of a message body. A chunk is made for the bytes it first
// receives plus room for more, so a run of small values fills one chunk.
struct MessageChunk
{
    static constexpr std::int32_t room = 128;

    explicit MessageChunk(std::int32_t capacity);

    std::int32_t freeSpace() const { return capacity - size; }
    std::int32_t unread() const { return size - readPos; }

    std::int32_t capacity;
    std::int32_t size = 0;    // bytes filled
    std::int32_t readPos = 0; // bytes already read
    std::unique_ptr<char[]> data;
};
