#pragma once

#include <QByteArray>

#include "network/trackermessage.h"

// The bytes writeMessage sends for message, header and every body chunk, as
// one buffer that any number of connections can send without copying it.
QByteArray messageBytes(TrackerMessage &message);

// The body alone, without the header, as one buffer.
QByteArray messageBody(TrackerMessage &message);
