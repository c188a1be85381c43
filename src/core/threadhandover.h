#pragma once

// Marks data handed from one thread to another through Qt's event queue,
// for the thread sanitizer: Qt is not built with it, so the locks of the
// queue, which order the sender's writes before the receiver's reads, are
// out of its sight. The sender calls markHandedOver after its last write
// and before it posts or emits; each receiver calls takeHandedOver with the
// same address before its first read. The address names the data, such as
// the shared storage of an implicitly shared container in a signal's
// arguments. Outside sanitizer builds both do nothing.
void markHandedOver(const void *data);
void takeHandedOver(const void *data);
