#pragma once

#include <QByteArray>

#include "core/iristemplate.h"

// Iris templates for tests. The record copies the bytes it is built from.

inline IrisTemplate templateOf(const QByteArray &bytes, int eyeSide)
{
    TemplateData view;
    view.length = static_cast<int>(bytes.size());
    view.data = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.constData()));
    IrisTemplate irisTemplate(view);
    irisTemplate.EyeSide = eyeSide;
    return irisTemplate;
}

// length bytes of fill, so that a test can tell its templates apart by
// their bytes.
inline IrisTemplate filledTemplate(int eyeSide, unsigned char fill, int length = 16)
{
    return templateOf(QByteArray(length, static_cast<char>(fill)), eyeSide);
}
