/*
 * Reads the four parts left to right and refuses any part that is empty, longer than three
 * characters, not all digits or above 255.
 */
#include "app/dottedquad.h"

#include <QStringList>

QHostAddress parseDottedQuad(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return {};
    quint32 address = 0;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return {};
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        }
        const uint value = part.toUInt();
        if (value > 255)
            return {};
        address = address << 8 | value;
    }
    return QHostAddress(address);
}
