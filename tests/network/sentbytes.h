#pragma once

#include <QBuffer>
#include <QByteArray>

#include "network/trackermessage.h"

// What writeMessage sends for message: header and every body chunk.
inline QByteArray sentBytes(TrackerMessage &message)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int written = TrackerMessage::writeMessage(&buffer, &message);
    if (written != buffer.data().size())
        return QByteArray("write result differs from the bytes written");
    return buffer.data();
}
