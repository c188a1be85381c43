/*
 * Closes a raw descriptor; a negative one means none and is skipped.
 */
#include "platform/socketdescriptor.h"

#include <unistd.h>

void closeSocketDescriptor(qintptr descriptor)
{
    if (descriptor >= 0)
        ::close(int(descriptor));
}
