/*
 * Raises the failure for a call made through an empty holder.
 */
#include "services/interfaceholder.h"

#include "core/resultcode.h"
#include "core/retexcept.h"

void throwNoDataService()
{
    throw RetExcept(VKR_FAILED);
}
