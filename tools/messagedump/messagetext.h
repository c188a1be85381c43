#pragma once

#include <QByteArray>
#include <QString>

class TrackerMessage;

// One message as text: a header line, then the body as its type's layout
// reads it. A body that does not read as its type is shown as hex with the
// reason. Passwords and salts show only their length.
QString messageText(TrackerMessage &message);

// Every message of a captured byte stream (as received on one connection),
// in order, each line prefixed by its number and offset. A stream that breaks
// ends with a line saying where and why. maxTotalLength: the cap of the side
// that received it (MessageStream).
QString streamText(const QByteArray &stream, qint64 maxTotalLength, bool *broken = nullptr);
