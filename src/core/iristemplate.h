#pragma once

#include <string>

namespace soci {
class blob;
}

// The bytes of one camera template. Its layout is the camera kit's template
// record, so it is handed to the kit as it is. It owns nothing: the
// IrisTemplate that holds it owns the bytes.
struct TemplateData
{
    int length = 0;
    unsigned char *data = nullptr;
};

// One enrolled iris: a row of the Templates table with its bytes.
class IrisTemplate
{
public:
    IrisTemplate() = default;
    explicit IrisTemplate(const TemplateData &bytes);
    IrisTemplate(const IrisTemplate &other);
    IrisTemplate(IrisTemplate &&other) noexcept;
    IrisTemplate &operator=(const IrisTemplate &other);
    IrisTemplate &operator=(IrisTemplate &&other) noexcept;
    ~IrisTemplate();

    // Replaces the own bytes with a copy of the given ones (none when they
    // are null or empty). Safe when given this template's own bytes.
    void copyData(const TemplateData &bytes);
    void releaseData();

    // Reads the whole blob into the own bytes; defined by the storage layer.
    void setDataFromBlob(soci::blob &blob);

    int ID = 0;
    std::string EmployeeID;
    TemplateData data;
    int EyeSide = 0; // 1 right eye, 2 left eye, 0 not set
};
