#pragma once

// The C library's allocator gives each thread that allocates an arena of its
// own and keeps what the thread frees for reuse. A server that runs each
// connection in a thread of its own would keep the peak of every burst of
// connections for good; these two keep it within what is in use.

// Lets all threads started from now on share at most count arenas.
void limitAllocatorArenas(int count);
// Hands memory that is free inside the arenas back to the system.
void releaseFreedMemory();
