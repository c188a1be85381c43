#pragma once

#include <memory>

namespace soci {
class blob;
}

// An employee's photo: the bytes of an image file. Copies are deep.
class AvatarData
{
public:
    // The largest photo read back from the database.
    static constexpr int maxLength = 307200;

    AvatarData() = default;
    AvatarData(const AvatarData &other);
    AvatarData(AvatarData &&other) noexcept;
    AvatarData &operator=(const AvatarData &other);
    AvatarData &operator=(AvatarData &&other) noexcept;
    ~AvatarData() = default;

    int getLength() const { return length; }
    const char *getData() const { return data.get(); }

    // Replaces the photo with a copy of length bytes; a length below 1 or
    // null bytes leave it empty. Safe when given the photo's own bytes.
    void setData(int length, const char *bytes);
    // Takes length bytes the caller has filled (a photo read off the
    // network lands in its own buffer, with no copy); as setData otherwise.
    void adopt(std::unique_ptr<char[]> bytes, int length);
    void clear();

    // Reads a blob of 1 to maxLength bytes; anything else throws RetExcept
    // VKR_INVALID_PARAMETER and leaves the photo as it was. Defined by the
    // storage layer.
    void loadFromBlob(soci::blob &blob);

private:
    int length = 0;
    std::unique_ptr<char[]> data;
};
