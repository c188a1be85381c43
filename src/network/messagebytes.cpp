/*
 * Flattens a message into one byte array: either the whole frame written through an in-memory
 * buffer, or the body alone joined from the frame pieces.
 */
#include "network/messagebytes.h"

#include <QBuffer>

#include "core/resultcode.h"
#include "core/retexcept.h"

QByteArray messageBytes(TrackerMessage &message)
{
    QByteArray bytes;
    // Reserving header plus body size lets the writes fill the array without regrowing it.
    bytes.reserve(TrackerMessage::HEADER_SIZE + message.bodySize());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (TrackerMessage::writeMessage(&buffer, &message) < 0)
        throw RetExcept(VKR_FAILED);
    return bytes;
}

QByteArray messageBody(TrackerMessage &message)
{
    QByteArrayList pieces = message.framePieces();
    pieces.removeFirst(); // the header
    return pieces.join();
}
