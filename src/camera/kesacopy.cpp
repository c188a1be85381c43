/*
 * Deep-copies kit image and data records. Each copy frees the old owner, copies the bytes into a
 * new[] buffer, and then makes a new record that points at that buffer. The free functions delete
 * both parts and null the pointer, so a second free of the same owner does nothing.
 */
#include "camera/kesacopy.h"

#include <cstring>
#include <memory>

namespace {

uint8_t *copyBytes(const uint8_t *data, int32_t size)
{
    // A null or empty source gives a record with null data, which delete[] accepts.
    if (!data || size <= 0)
        return nullptr;
    auto *bytes = new uint8_t[static_cast<std::size_t>(size)];
    std::memcpy(bytes, data, static_cast<std::size_t>(size));
    return bytes;
}

} // namespace

void copyKesaImage(const KesaImage *source, KesaImage *&owner)
{
    freeKesaImage(owner);
    if (!source)
        return;
    // The bytes first: a failed allocation must not leave the kit's own
    // buffer in a record that its owner will free.
    std::unique_ptr<uint8_t[]> bytes(copyBytes(source->data, source->size));
    // unique_ptr frees the byte copy if this allocation throws; release hands ownership to the
    // record only after it exists.
    owner = new KesaImage(*source);
    owner->data = bytes.release();
}

void freeKesaImage(KesaImage *&owner)
{
    if (!owner)
        return;
    delete[] owner->data;
    delete owner;
    owner = nullptr;
}

void copyKesaData(const KesaData *source, KesaData *&owner)
{
    freeKesaData(owner);
    if (!source)
        return;
    std::unique_ptr<uint8_t[]> bytes(copyBytes(source->data, source->size));
    owner = new KesaData(*source);
    owner->data = bytes.release();
}

void freeKesaData(KesaData *&owner)
{
    if (!owner)
        return;
    delete[] owner->data;
    delete owner;
    owner = nullptr;
}
