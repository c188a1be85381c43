/*
 * Sets TZ for an object's lifetime and restores or unsets it afterwards, calling tzset after each
 * change so C time conversions follow.
 */
#include "scopedtimezone.h"

#include <ctime>

#include <QtGlobal>

ScopedTimeZone::ScopedTimeZone(const char *zone)
    : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    if (m_hadPrevious)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    tzset();
}
