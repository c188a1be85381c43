#pragma once

#include <cstdint>

// A block of bytes that only grows: reserving what it already holds keeps it.
struct KesaBuffer
{
    uint8_t *data = nullptr;
    uint32_t used = 0;
    uint32_t capacity = 0;

    KesaBuffer() = default;
    KesaBuffer(const KesaBuffer &) = delete;
    KesaBuffer &operator=(const KesaBuffer &) = delete;
    ~KesaBuffer();

    // At least size bytes afterwards; false (and the buffer empty) when they
    // cannot be obtained.
    bool reserve(uint32_t size);
    void release();
};
