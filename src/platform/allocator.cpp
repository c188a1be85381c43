/*
 * Passes the arena cap and the trim straight to glibc's allocator.
 */
#include "platform/allocator.h"

#include <malloc.h>

void limitAllocatorArenas(int count)
{
    mallopt(M_ARENA_MAX, count);
}

void releaseFreedMemory()
{
    malloc_trim(0);
}
