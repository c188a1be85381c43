/*
 * Manages the heap bytes of an IrisTemplate: copies and copy assignments make a fresh array
 * through copyData, moves take the other template's array and leave it empty, and the destructor
 * frees the array through releaseData.
 */
#include "core/iristemplate.h"

#include <cstring>
#include <utility>

IrisTemplate::IrisTemplate(const TemplateData &bytes)
{
    copyData(bytes);
}

IrisTemplate::IrisTemplate(const IrisTemplate &other)
    : ID(other.ID)
    , EmployeeID(other.EmployeeID)
    , EyeSide(other.EyeSide)
{
    copyData(other.data);
}

// The exchange leaves other with an empty TemplateData, so its destructor frees nothing that this
// template now owns.
IrisTemplate::IrisTemplate(IrisTemplate &&other) noexcept
    : ID(other.ID)
    , EmployeeID(std::move(other.EmployeeID))
    , data(std::exchange(other.data, TemplateData()))
    , EyeSide(other.EyeSide)
{
}

IrisTemplate &IrisTemplate::operator=(const IrisTemplate &other)
{
    if (this == &other)
        return *this;
    ID = other.ID;
    EmployeeID = other.EmployeeID;
    copyData(other.data);
    EyeSide = other.EyeSide;
    return *this;
}

IrisTemplate &IrisTemplate::operator=(IrisTemplate &&other) noexcept
{
    if (this == &other)
        return *this;
    // The own array is freed before the other's is taken over; the self-move check above keeps it
    // from freeing the array it is about to take.
    releaseData();
    ID = other.ID;
    EmployeeID = std::move(other.EmployeeID);
    data = std::exchange(other.data, TemplateData());
    EyeSide = other.EyeSide;
    return *this;
}

IrisTemplate::~IrisTemplate()
{
    releaseData();
}

void IrisTemplate::copyData(const TemplateData &bytes)
{
    // Copy before releasing: bytes may be this template's own.
    TemplateData copy;
    // A null pointer or a length of zero or below yields an empty TemplateData, for example length
    // -1 allocates nothing.
    if (bytes.data && bytes.length > 0) {
        copy.data = new unsigned char[bytes.length];
        std::memcpy(copy.data, bytes.data, bytes.length);
        copy.length = bytes.length;
    }
    releaseData();
    data = copy;
}

void IrisTemplate::releaseData()
{
    // delete[] on nullptr does nothing, and the reset to empty makes a second release harmless.
    delete[] data.data;
    data = TemplateData();
}
