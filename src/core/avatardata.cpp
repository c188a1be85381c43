/*
 * Keeps a photo as an owned byte array plus its length, and when the photo is empty the length is
 * 0 and the array null. Copies go through setData. Moves hand over the array and leave the source
 * empty. adopt takes a buffer the caller has filled, without copying it.
 */
#include "core/avatardata.h"

#include <cstring>
#include <utility>

AvatarData::AvatarData(const AvatarData &other)
{
    setData(other.length, other.data.get());
}

AvatarData::AvatarData(AvatarData &&other) noexcept
    : length(std::exchange(other.length, 0))
    , data(std::move(other.data))
{
}

AvatarData &AvatarData::operator=(const AvatarData &other)
{
    if (this != &other)
        setData(other.length, other.data.get());
    return *this;
}

AvatarData &AvatarData::operator=(AvatarData &&other) noexcept
{
    if (this != &other) {
        length = std::exchange(other.length, 0);
        data = std::move(other.data);
    }
    return *this;
}

void AvatarData::setData(int newLength, const char *bytes)
{
    // A negative length such as -5 also lands here, so no negative size ever reaches the
    // allocation.
    if (newLength < 1 || !bytes) {
        clear();
        return;
    }
    // Copy before releasing: bytes may be this photo's own.
    auto copy = std::make_unique_for_overwrite<char[]>(size_t(newLength));
    std::memcpy(copy.get(), bytes, newLength);
    data = std::move(copy);
    length = newLength;
}

void AvatarData::adopt(std::unique_ptr<char[]> bytes, int newLength)
{
    if (newLength < 1 || !bytes) {
        clear();
        return;
    }
    data = std::move(bytes);
    length = newLength;
}

void AvatarData::clear()
{
    data.reset();
    length = 0;
}
