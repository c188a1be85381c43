/*
 * Tests the loose address rule from the first "@" and the last ".".
 */
#include "ui/people/emailaddress.h"

bool isEmailAddress(const QString &text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return at > 0 && dot >= at + 2 && text.size() - dot - 1 >= 2;
}
