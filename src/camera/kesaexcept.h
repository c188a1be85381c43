#pragma once

#include <QString>

#include "camera/kit/kesatypes.h"
#include "camera/kiterrortext.h"
#include "core/texcept.h"

// A failed camera kit call: what() is the prefix followed by the result's text.
class KesaExcept : public texcept<_KesaResult_>
{
public:
    KesaExcept(int result, const QString &prefix)
        : texcept<_KesaResult_>(static_cast<_KesaResult_>(result), prefix.toStdString() + kitErrorText(result))
    {
    }
};
