/*
 * Owns one heap byte block, which a reserve replaces only when asked for more than it holds.
 */
#include "camera/kit/kesabuffer.h"

#include <new>

KesaBuffer::~KesaBuffer()
{
    release();
}

bool KesaBuffer::reserve(uint32_t size)
{
    if (data && capacity >= size)
        return true;
    release();
    // A size of zero still allocates one zeroed byte, so data is non-null after success.
    data = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
    if (!data)
        return false;
    capacity = size;
    used = 0;
    return true;
}

void KesaBuffer::release()
{
    delete[] data;
    data = nullptr;
    used = 0;
    capacity = 0;
}
