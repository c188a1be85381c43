#include "core/retexcept.h"

#include "core/errorhelper.h"

RetExcept::RetExcept(unsigned code)
    : texcept<unsigned int>(code, ErrorHelper::getErrorMessage(code).toStdString())
{
}
