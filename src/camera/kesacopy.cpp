#include "camera/kesacopy.h"

#include <cstring>

namespace {

uint8_t *copyBytes(const uint8_t *data, int32_t size)
{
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
    owner = new KesaImage(*source);
    owner->data = copyBytes(source->data, source->size);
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
    owner = new KesaData(*source);
    owner->data = copyBytes(source->data, source->size);
}

void freeKesaData(KesaData *&owner)
{
    if (!owner)
        return;
    delete[] owner->data;
    delete owner;
    owner = nullptr;
}
