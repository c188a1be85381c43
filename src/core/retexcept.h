#pragma once

#include <string>

#include "core/texcept.h"

// The exception of the data layer: a result code whose what() is the code's
// translated text, fixed when the exception is built.
class RetExcept : public texcept<unsigned int>
{
public:
    explicit RetExcept(unsigned code);

protected:
    // For failures that tell more than their code's text.
    RetExcept(unsigned code, const std::string &text);
};
