/*
 * Builds RetExcept, with a message taken from the code's translated text or given.
 */
#include "core/retexcept.h"

#include "core/errorhelper.h"

RetExcept::RetExcept(unsigned code)
    : texcept<unsigned int>(code, ErrorHelper::getErrorMessage(code).toStdString())
{
}

RetExcept::RetExcept(unsigned code, const std::string &text)
    : texcept<unsigned int>(code, text)
{
}
