// The blob reads of the records: defined here so that core need not link the
// database library.

#include <cstddef>
#include <memory>

#include <soci/blob.h>

#include "core/avatardata.h"
#include "core/iristemplate.h"
#include "core/resultcode.h"
#include "core/retexcept.h"

void AvatarData::loadFromBlob(soci::blob &blob)
{
    const std::size_t blobLength = blob.get_len();
    if (blobLength == 0 || blobLength > static_cast<std::size_t>(maxLength))
        throw RetExcept(VKR_INVALID_PARAMETER);
    // Read into a new buffer first, so a failed read leaves the photo as it was.
    auto bytes = std::make_unique<char[]>(blobLength);
    const std::size_t read = blob.read(0, bytes.get(), blobLength);
    data = std::move(bytes);
    length = static_cast<int>(read);
}

void IrisTemplate::setDataFromBlob(soci::blob &blob)
{
    releaseData();
    const std::size_t blobLength = blob.get_len();
    if (blobLength == 0)
        return;
    auto bytes = std::make_unique<unsigned char[]>(blobLength);
    const std::size_t read = blob.read(0, reinterpret_cast<char *>(bytes.get()), blobLength);
    data.data = bytes.release();
    data.length = static_cast<int>(read);
}
